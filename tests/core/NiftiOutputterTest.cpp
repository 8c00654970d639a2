/*
 * Small DICOM slices are built in memory, written to a temporary directory, converted, and the
 * resulting NIfTI files compared with values worked out beside the input. NiftiSeries carries that
 * path: options are set, files added, the series converted, and the listed files read back.
 * Options that change file names must be set before names are asked for, and bytes or headers can
 * be read only after a conversion. The slice order naming is tested directly, without files, and
 * two tests on real scanner data are skipped where that data is absent.
 */
#include "output/nifti/NiftiFile.h"
#include "output/nifti/NiftiOutputter.h"
#include "output/nifti/SliceTiming.h"

#include <gtest/gtest.h>
#include <nifti1_io.h>
#include <zlib.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "support/DicomWriter.h"
#include "support/FileBytes.h"
#include "support/Messages.h"
#include "support/MosaicImage.h"
#include "support/ScriptedContext.h"
#include "support/TempDir.h"
#include "support/WriterOptions.h"
#include "output/BuiltInFormats.h"
#include "convert/Converter.h"
#include "series/SeriesFiles.h"

namespace {

namespace fs = std::filesystem;
using testdicom::DataSet;
using testdicom::MakeMrImage;
using testdicom::MrImage;
using testsupport::Messages;
using testsupport::TempDir;

using Vector = std::array<double, 3>;

// The order of the arguments decides the sign. Row direction first and column direction second
// gives the slice normal used throughout: the coronal pair (1,0,0) and (0,0,-1) gives (0,1,0).
// Unit, perpendicular inputs give a unit result, which Along relies on to step in millimetres.
Vector Cross(const Vector& a, const Vector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// One series written file by file and converted to NIfTI into its own directory.
class NiftiSeries {
 public:
  // Public, because some tests go past the helpers: one reads the series' file list to feed a
  // second converter, another converts again with a context that answers the overwrite question.
  zel::Converter converter{"nifti"};
  // The images alone: what goes beside them has a test of its own.
  NiftiSeries() {
    // With sidecars off, index 0 of Names() is the first image and a plain series lists one file.
    // A test that wants the JSON turns the option on again through Set.
    Set([](zel::NiftiOptions& options) { options.sidecar = false; });
  }

  // The edit is made on the options the converter already has, so fields it leaves alone keep
  // their values and several calls add up. Gzip, splitVolumes and sidecar change what Names()
  // returns, so set them before asking for names.
  void Set(const std::function<void(zel::NiftiOptions&)>& edit) { testsupport::EditOptions(converter, edit); }
  // `name` is the file's path within the one input directory, so it has to differ for each slice
  // of a series. The ASSERT needs a void function and returns only from Add: the calling test goes
  // on after a failure, though it is marked as failed.
  void Add(const DataSet& dataSet, const std::string& name) {
    const std::string path = input.File(name);
    testdicom::WriteFile(path, dataSet);
    ASSERT_TRUE(converter.AddFile(path.c_str(), false));
  }
  // The directory is named here but not created, which lets the refusal tests take its absence as
  // proof that nothing was written. The trailing slash is needed because file names are appended
  // directly.
  std::string Dir() const { return (output.Path() / "out").string() + "/"; }
  // Takes the first series in the list, so a test must give all its files the same series UID.
  // With no file added, at() throws.
  std::string Uid() const { return converter.GetSeriesList().at(0); }
  // What the series says goes to `log` when given.
  int Convert(zel::ProblemSink* log = nullptr) { return testsupport::ConvertSeries(converter, {Uid(), Dir()}, log); }
  // The listed file names, in order.
  std::vector<std::string> Names() {
    // The list comes from the converter and not from the directory, so it can be asked for before
    // Convert. Sidecars and diffusion tables are in it too when their options are on.
    std::vector<std::string> names;
    for (const zel::OutputFile& file : converter.GetOutputFiles(Uid())) names.push_back(file.GetFileName());
    return names;
  }
  // `file` is an index into Names(), and one past the end throws. The bytes are those on disk,
  // still compressed when gzip is on.
  std::string Bytes(size_t file = 0) { return testsupport::ReadFileBytes(Dir() + Names().at(file)); }
  nifti_1_header Header(size_t file = 0) {
    nifti_1_header header;
    const std::string bytes = Bytes(file);
    // 352 is the 348-byte header plus the 4 bytes that announce extensions, where the voxels of a
    // single-file NIfTI begin. EXPECT does not stop the function, so the copy below is limited to
    // the bytes there are. The result makes sense for an uncompressed .nii only.
    EXPECT_GE(bytes.size(), 352u);
    std::memcpy(&header, bytes.data(), std::min(bytes.size(), sizeof header));
    return header;
  }

 private:
  TempDir input, output;
};

// A plain slice at `position` with the given cosines; pixel spacing "0.8\1.3" (rows 0.8 apart).
DataSet Slice(const Vector& position, const std::array<double, 6>& cosines, int instance, int acquisition = 1,
              int echo = 1, std::vector<uint16_t> pixels = {}) {
  // Three rows of five give 15 pixels, and a `pixels` argument must hold as many. Rows, columns
  // and slices differ in number in the main test, so swapped dimensions show in the header.
  MrImage image;
  image.rows = 3;
  image.columns = 5;
  image.instance = instance;
  image.acquisition = acquisition;
  image.echo = echo;
  for (int k = 0; k < 3; ++k) image.position[k] = position[k];
  for (int k = 0; k < 6; ++k) image.orientation[k] = cosines[k];
  image.pixelSpacing = "0.8\\1.3";
  // Without pixels of its own a slice is filled with its instance number, so a voxel in the output
  // tells which file it came from. The cases here keep the number under 256, which leaves the high
  // byte zero.
  image.pixels = pixels.empty() ? std::vector<uint16_t>(15, static_cast<uint16_t>(instance)) : pixels;
  // The repetition and echo times in milliseconds. They come back as \"TE=30;TR=2500\" in the
  // description and as 2.5 s in pixdim[4], and 2.5 s is also the limit that slice times are held
  // against.
  return MakeMrImage(image).Text(0x0018, 0x0080, "DS", "2500").Text(0x0018, 0x0081, "DS", "30");
}

// The affine expected of slices along `cosines` from `first`, `distance` apart: LPS turned
// to RAS, i along a row (1.3 mm), j down the rows (0.8 mm).
std::array<std::array<double, 4>, 3> Expected(const Vector& first, const std::array<double, 6>& cosines,
                                              double distance) {
  // Each column of the affine is the step in space for one voxel index, and the last column is the
  // centre of the first voxel. The helper is worked out from the cosines alone, so it does not
  // lean on the code under test.
  const Vector row{cosines[0], cosines[1], cosines[2]};
  const Vector column{cosines[3], cosines[4], cosines[5]};
  const Vector normal = Cross(row, column);
  std::array<std::array<double, 4>, 3> affine{};
  for (int axis = 0; axis < 3; ++axis) {
    // DICOM's x and y grow to the left and to the back, NIfTI's to the right and to the front; z
    // grows to the head in both. Hence two signs turn and the third stays.
    const double sign = axis < 2 ? -1 : 1;
    // For axial cosines, slices 3 mm apart and a first position of (-10.5, 20.25, 7), the rows
    // become (-1.3, 0, 0, 10.5), (0, -0.8, 0, -20.25) and (0, 0, 3, 7).
    affine[axis] = {sign * row[axis] * 1.3, sign * column[axis] * 0.8, sign * normal[axis] * distance,
                    sign * first[axis]};
  }
  return affine;
}

// `code`: the qform_code and sform_code, 1 (scanner) for slices that state where they lie.
void ExpectAffine(const nifti_1_header& header, const std::array<std::array<double, 4>, 3>& expected, int code = 1) {
  // The header states the placement twice, as the sform's matrix and as the qform's quaternion
  // with offsets and voxel sizes. Readers may use either, so both are held against the same
  // expected matrix.
  const float* srows[] = {header.srow_x, header.srow_y, header.srow_z};
  // pixdim[0] is the qform's handedness factor. A quaternion can express a rotation only, so a
  // left-handed set of axes comes out right only when this factor flips the third one.
  const mat44 qform = nifti_quatern_to_mat44(header.quatern_b, header.quatern_c, header.quatern_d, header.qoffset_x,
                                             header.qoffset_y, header.qoffset_z, header.pixdim[1], header.pixdim[2],
                                             header.pixdim[3], header.pixdim[0]);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      // The header stores single-precision floats and the quaternion form adds rounding of its
      // own, so the comparison allows a ten-thousandth of a millimetre.
      EXPECT_NEAR(srows[row][column], expected[row][column], 1e-4) << row << "," << column;
      EXPECT_NEAR(qform.m[row][column], expected[row][column], 1e-4) << "qform " << row << "," << column;
    }
  }
  EXPECT_EQ(header.sform_code, code);
  EXPECT_EQ(header.qform_code, code);
}

// `normal` has to be of unit length for `distance` to be in millimetres. A negative distance steps
// against the normal, which the mosaic test uses for descending tiles.
Vector Along(const Vector& first, const Vector& normal, double distance) {
  return {first[0] + normal[0] * distance, first[1] + normal[1] * distance, first[2] + normal[2] * distance};
}

TEST(NiftiOutputter, PlainSeriesAsOne4DImagePlacedByItsCosines) {
  const double c = std::cos(0.3), s = std::sin(0.3);
  const struct {
    const char* name;
    std::array<double, 6> cosines;
    double distance;
  } cases[] = {
      {"axial", {1, 0, 0, 0, 1, 0}, 3.0},
      {"coronal", {1, 0, 0, 0, 0, -1}, 2.5},
      {"oblique", {c, s, 0, -s * c, c * c, s}, 4.0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    NiftiSeries series;
    const Vector first{-10.5, 20.25, 7};
    const Vector normal = Cross({k.cosines[0], k.cosines[1], k.cosines[2]}, {k.cosines[3], k.cosines[4], k.cosines[5]});
    // Two volumes of three slices; file names fall as positions rise.
    for (int volume = 1; volume <= 2; ++volume) {
      for (int slice = 0; slice < 3; ++slice) {
        // Volume 1 has instances 10 to 12 in files im89 down to im87, volume 2 has 20 to 22 in
        // im79 down to im77. Taking the files by name would therefore reverse both slices and
        // volumes, which the voxel comparison would show.
        const int instance = volume * 10 + slice;
        series.Add(Slice(Along(first, normal, slice * k.distance), k.cosines, instance, volume),
                   "im" + std::to_string(99 - instance));
      }
    }
    EXPECT_EQ(series.Convert(), 1);
    ASSERT_EQ(series.Names(), std::vector<std::string>{"DOE^JOHN_4711_12.nii"});
    const nifti_1_header header = series.Header();
    // dim[0] is the number of dimensions in use. Then come 5 columns, 3 rows, 3 slices and 2
    // volumes, with the unused dimensions at 1.
    const short dims[] = {4, 5, 3, 3, 2, 1, 1, 1};
    for (int d = 0; d < 8; ++d) EXPECT_EQ(header.dim[d], dims[d]) << d;
    EXPECT_EQ(header.datatype, NIFTI_TYPE_UINT16);
    EXPECT_EQ(header.bitpix, 16);
    EXPECT_EQ(header.vox_offset, 352);
    EXPECT_STREQ(header.magic, "n+1");
    EXPECT_FLOAT_EQ(header.pixdim[4], 2.5f);
    EXPECT_EQ(header.xyzt_units, NIFTI_UNITS_MM | NIFTI_UNITS_SEC);
    // Equal calibration limits state no display range, so a viewer chooses its own.
    EXPECT_EQ(header.cal_min, 0);
    EXPECT_EQ(header.cal_max, 0);
    EXPECT_EQ(std::string(header.descrip), "TE=30;TR=2500;Tessary " TESSARY_VERSION);
    ExpectAffine(header, Expected(first, k.cosines, k.distance));
    // The voxels: volume after volume, slices in ascending position, each as stored.
    std::string stored;
    for (int volume = 1; volume <= 2; ++volume) {
      for (int slice = 0; slice < 3; ++slice) {
        // Each voxel is a 16-bit number with its low byte first, so instance 21 is the bytes 21
        // and 0, repeated for the 15 voxels of its slice. The rows hold one value each, so this
        // does not test their order.
        for (int i = 0; i < 15; ++i) stored += std::string{static_cast<char>(volume * 10 + slice), '\0'};
      }
    }
    EXPECT_EQ(series.Bytes().substr(352), stored);
  }
}

// A 2 x 2 grid of 3 x 3 tiles (pixel spacing 2 mm, tiles 3 mm apart) at `position`: the
// plain slices of the same acquisition lie at the first tile's position, moved by half the
// difference of the mosaic's and the tile's size along the rows and columns.
TEST(NiftiOutputter, AMosaicIsPlacedAsTheSameSlicesInFiles) {
  const std::array<double, 6> cosines{1, 0, 0, 0, 0.8, -0.6};
  const Vector normal = Cross({1, 0, 0}, {0, 0.8, -0.6});
  const Vector mosaicAt{-20, 30, 10};
  Vector tile0 = mosaicAt;
  // The mosaic is 6 pixels wide and a tile 3, so half the difference at 2 mm a pixel is 3 mm along
  // both directions. The first tile lies at (-20 + 3, 30 + 2.4, 10 - 1.8) = (-17, 32.4, 8.2).
  for (int axis = 0; axis < 3; ++axis) tile0[axis] += (6 - 3) / 2.0 * 2 * (cosines[axis] + cosines[3 + axis]);
  const std::vector<std::vector<uint16_t>> tiles = testdicom::NumberedTiles(4, 3, 3);
  for (bool descending : {false, true}) {
    SCOPED_TRACE(descending ? "tiles descending" : "tiles ascending");
    NiftiSeries mosaic;
    testdicom::SyngoMosaic m;
    m.image.rows = m.image.columns = 6;
    // The four tiles are laid out two to a row and fill the 6 x 6 image, so there is no empty
    // tile. The same tile arrays serve as the pixels of the plain slices below, which makes a byte
    // comparison possible.
    m.image.pixels = testdicom::MakeMosaic(tiles, 3, 3, 2);
    m.image.pixelSpacing = "2\\2";
    m.image.sliceThickness = "3";
    for (int k = 0; k < 3; ++k) m.image.position[k] = mosaicAt[k];
    for (int k = 0; k < 6; ++k) m.image.orientation[k] = cosines[k];
    m.imagesInMosaic = "4";
    m.matrixText = "3p*3";
    // The case expects these protocol lines to make the tiles run against the normal. Without them
    // the mosaic is read as ascending, and only the protocol differs between the two passes.
    if (descending) m.protocol = "sSliceArray.ucImageNumbTra = 1\nsSliceArray.ucMode = 0x1\n";
    mosaic.Add(testdicom::MakeSyngoMosaic(m), "mosaic.dcm");
    EXPECT_EQ(mosaic.Convert(), 1);

    NiftiSeries plain;
    for (int t = 0; t < 4; ++t) {
      MrImage image;
      image.rows = image.columns = 3;
      image.instance = t + 1;
      image.pixels = tiles[t];
      image.pixelSpacing = "2\\2";
      image.sliceThickness = "3";
      // The tiles are 3 mm apart, so tile 3 lies 9 mm along the normal when ascending and 9 mm
      // against it when descending. The instance numbers rise in both cases.
      const Vector at = Along(tile0, normal, (descending ? -3.0 : 3.0) * t);
      for (int k = 0; k < 3; ++k) image.position[k] = at[k];
      for (int k = 0; k < 6; ++k) image.orientation[k] = cosines[k];
      plain.Add(MakeMrImage(image), "im" + std::to_string(t));
    }
    EXPECT_EQ(plain.Convert(), 1);

    const nifti_1_header a = mosaic.Header();
    const nifti_1_header b = plain.Header();
    // The first three columns compare direction and spacing, the fourth the origin. Both files
    // must agree on the direction in which slices are stored as well, or the third column would
    // differ in sign.
    for (int column = 0; column < 4; ++column) {
      EXPECT_NEAR(a.srow_x[column], b.srow_x[column], 1e-3) << column;
      EXPECT_NEAR(a.srow_y[column], b.srow_y[column], 1e-3) << column;
      EXPECT_NEAR(a.srow_z[column], b.srow_z[column], 1e-3) << column;
    }
    // Matching headers would not show tiles cut out or ordered wrongly, so the voxels after the
    // 352 bytes of header are compared too.
    EXPECT_EQ(mosaic.Bytes().substr(352), plain.Bytes().substr(352));
  }
}

// Each case lists its files in acquisition order and states which images they make. Only slices
// that fit one grid may share a file: the localizer's two planes have the same position,
// acquisition and echo and part by their cosines alone, and echoes part even where their volumes
// have the same number of slices.
TEST(NiftiOutputter, VolumesGroupByShapeEchoAndOrientation) {
  const std::array<double, 6> axial{1, 0, 0, 0, 1, 0};
  const std::array<double, 6> sagittal{0, 1, 0, 0, 0, -1};
  struct File {
    Vector position;
    std::array<double, 6> cosines;
    int acquisition;
    int echo;
  };
  const struct {
    const char* name;
    std::vector<File> files;
    bool split;
    std::vector<std::string> names;
    std::vector<short> volumes;  // dim[4] of each file
  } cases[] = {
      {"one time series",
       {{{0, 0, 0}, axial, 1, 1}, {{0, 0, 3}, axial, 1, 1}, {{0, 0, 0}, axial, 2, 1}, {{0, 0, 3}, axial, 2, 1},
        {{0, 0, 0}, axial, 3, 1}, {{0, 0, 3}, axial, 3, 1}},
       false,
       {"DOE^JOHN_4711_12.nii"},
       {3}},
      {"echoes of 3 and 2 slices",
       {{{0, 0, 0}, axial, 1, 1}, {{0, 0, 3}, axial, 1, 1}, {{0, 0, 6}, axial, 1, 1}, {{0, 0, 0}, axial, 1, 2},
        {{0, 0, 3}, axial, 1, 2}, {{0, 0, 0}, axial, 1, 3}, {{0, 0, 3}, axial, 1, 3}},
       false,
       {"DOE^JOHN_4711_12_1.nii", "DOE^JOHN_4711_12_2.nii", "DOE^JOHN_4711_12_3.nii"},
       {1, 1, 1}},
      {"two echoes of a time series",
       {{{0, 0, 0}, axial, 1, 1}, {{0, 0, 0}, axial, 1, 2}, {{0, 0, 0}, axial, 2, 1}, {{0, 0, 0}, axial, 2, 2}},
       false,
       {"DOE^JOHN_4711_12_1_1.nii", "DOE^JOHN_4711_12_2_1.nii"},
       {2, 2}},
      {"a localizer's planes",
       {{{0, 0, 0}, axial, 1, 1}, {{0, 0, 0}, sagittal, 1, 1}},
       false,
       {"DOE^JOHN_4711_12_t1.nii", "DOE^JOHN_4711_12_t2.nii"},
       {1, 1}},
      {"split volumes",
       {{{0, 0, 0}, axial, 1, 1}, {{0, 0, 3}, axial, 1, 1}, {{0, 0, 0}, axial, 2, 1}, {{0, 0, 3}, axial, 2, 1}},
       true,
       {"DOE^JOHN_4711_12_1.nii", "DOE^JOHN_4711_12_2.nii"},
       {1, 1}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    NiftiSeries series;
    series.Set([&](zel::NiftiOptions& options) { options.splitVolumes = k.split; });
    for (size_t f = 0; f < k.files.size(); ++f) {
      const File& file = k.files[f];
      // Instance numbers start at 1 and follow the order of the list, so in the time series of two
      // echoes the images' files come in turn and not one image after the other.
      series.Add(Slice(file.position, file.cosines, static_cast<int>(f + 1), file.acquisition, file.echo),
                 "im" + std::to_string(f));
    }
    // Asked for before Convert, so the names must follow from the series alone and agree with what
    // is written afterwards. ASSERT is needed because the loop below indexes the list by the
    // expected names.
    ASSERT_EQ(series.Names(), k.names);
    EXPECT_EQ(series.Convert(), 1);
    for (size_t n = 0; n < k.names.size(); ++n) {
      EXPECT_TRUE(fs::exists(series.Dir() + k.names[n])) << k.names[n];
      EXPECT_EQ(series.Header(n).dim[4], k.volumes[n]) << k.names[n];
    }
    // The files of the SPM Analyze writer's volumes are named alike.
    if (k.split) {
      // The second converter gets the same files but is only asked for its names and converts
      // nothing. It lists an image as a pair of files, so only the .img is counted, and its
      // extension is exchanged for .nii to compare.
      zel::Converter spm("spm");
      for (const auto& entry : series.converter.GetSeriesFiles(series.Uid()).files)
        spm.AddFile(entry.first.c_str(), false);
      std::vector<std::string> names;
      for (const zel::OutputFile& file : spm.GetOutputFiles(series.Uid()))
        if (file.extension == "img") names.push_back(file.name + file.suffix + ".nii");
      EXPECT_EQ(names, k.names);
    }
  }
}

// Every gzip member of `compressed`, one after another, inflated; `members` counts them.
std::string Gunzip(const std::string& compressed, int* members = nullptr) {
  // Each pass of the outer loop inflates one member and moves `at` to where the next one begins.
  // Empty input gives an empty result and no members.
  std::string out;
  size_t at = 0;
  int count = 0;
  while (at < compressed.size()) {
    z_stream stream{};
    // Adding 16 to the window bits tells zlib to expect a gzip header and trailer, so the checksum
    // and length of each member are verified as well.
    EXPECT_EQ(inflateInit2(&stream, 16 + MAX_WBITS), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + at));
    stream.avail_in = static_cast<uInt>(compressed.size() - at);
    char buffer[65536];
    int status = Z_OK;
    // inflate returns Z_OK while there is more to do and Z_STREAM_END at the end of a member.
    // Input cut short ends the loop with an error code, since no further progress is possible.
    while (status == Z_OK) {
      stream.next_out = reinterpret_cast<Bytef*>(buffer);
      stream.avail_out = sizeof buffer;
      status = inflate(&stream, Z_NO_FLUSH);
      // avail_out is the part of the buffer left unused, so only the bytes produced by this call
      // are appended.
      out.append(buffer, sizeof buffer - stream.avail_out);
    }
    EXPECT_EQ(status, Z_STREAM_END);
    // What zlib has not consumed belongs to the next member. With 100 bytes in all and a first
    // member of 60, avail_in is 40 and `at` becomes 60. It has to be read before the stream is
    // ended.
    at = compressed.size() - stream.avail_in;
    inflateEnd(&stream);
    ++count;
    // After an error the position need not have moved on, and going round again could repeat the
    // same failure without end.
    if (status != Z_STREAM_END) break;
  }
  if (members) *members = count;
  return out;
}

TEST(NiftiOutputter, GzipGivesTheSameBytesCompressed) {
  NiftiSeries plain, gzip;
  gzip.Set([](zel::NiftiOptions& options) { options.gzip = true; });
  for (int slice = 0; slice < 4; ++slice) {
    std::vector<uint16_t> pixels(15);
    // Values run from 0 to 3518 and differ between slices and within them, so a lost, repeated or
    // misplaced block changes the bytes.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(slice * 1000 + i * 37);
    // Both series get the same slice under the same name, which leaves the gzip option as the only
    // difference.
    for (NiftiSeries* series : {&plain, &gzip})
      series->Add(Slice({0, 0, 2.0 * slice}, {1, 0, 0, 0, 1, 0}, slice + 1, 1, 1, pixels), "im" + std::to_string(slice));
  }
  ASSERT_EQ(gzip.Names(), std::vector<std::string>{"DOE^JOHN_4711_12.nii.gz"});
  EXPECT_EQ(plain.Convert(), 1);
  EXPECT_EQ(gzip.Convert(), 1);
  const std::string compressed = gzip.Bytes();
  ASSERT_GE(compressed.size(), 2u);
  // The two bytes that open every gzip stream. They show that the file is really compressed and
  // not just named so.
  EXPECT_EQ(compressed.substr(0, 2), "\x1f\x8b");
  // The comparison covers header and voxels together: a compressed file must be the plain one once
  // inflated, with no field changed.
  EXPECT_EQ(Gunzip(compressed), plain.Bytes());
}

// An image larger than a gzip member goes out as several members, written as each fills; zlib
// (as nifticlib's znzlib and every gzip reader) reads them as one stream.
TEST(NiftiOutputter, GzipOfALargeImageIsMembersThatReadAsOneStream) {
  NiftiSeries plain, gzip;
  gzip.Set([](zel::NiftiOptions& options) { options.gzip = true; });
  const uint16_t columns = 512, rows = 512;
  for (int slice = 0; slice < 5; ++slice) {
    testdicom::MrImage image;
    image.rows = rows;
    image.columns = columns;
    image.instance = slice + 1;
    image.position[2] = 2.0 * slice;
    image.pixels.resize(size_t(rows) * columns);
    // The shift of 131 per slice keeps slices from being equal, so members put together in the
    // wrong order would be noticed.
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint16_t>((i * 7 + slice * 131) % 4096);
    for (NiftiSeries* series : {&plain, &gzip}) series->Add(testdicom::MakeMrImage(image), "im" + std::to_string(slice));
  }
  EXPECT_EQ(plain.Convert(), 1);
  EXPECT_EQ(gzip.Convert(), 1);
  const std::string stored = plain.Bytes();
  // Five slices of 512 x 512 two-byte voxels and 352 bytes of header make 2,621,792 bytes. Should
  // the member size be raised to half of this or more, the test would no longer cover a member in
  // the middle, and this line says so.
  ASSERT_GT(stored.size(), 2 * zel::kGzipMemberBytes);
  int members = 0;
  EXPECT_EQ(Gunzip(gzip.Bytes(), &members), stored);
  // The division rounds up: each member but the last is full, and the last takes the remainder. As
  // the size is more than two members, at least three are expected.
  EXPECT_EQ(members, static_cast<int>((stored.size() + zel::kGzipMemberBytes - 1) / zel::kGzipMemberBytes));
  gzFile file = gzopen((gzip.Dir() + gzip.Names().at(0)).c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // The buffer is one byte longer than the expected content, so a stream that is too long gives a
  // count that is too high and does not pass as equal.
  std::string read(stored.size() + 1, '\0');
  EXPECT_EQ(gzread(file, read.data(), static_cast<unsigned>(read.size())), static_cast<int>(stored.size()));
  gzclose(file);
  read.resize(stored.size());
  // Compared as a truth value, so a failure does not print two strings of megabytes.
  EXPECT_TRUE(read == stored);
}

// A stack converts when its slices lie along their normal as far as their positions are
// rounded in the files; a stack that leans from the normal, or a file that states a gantry
// tilt, is refused with nothing written.
TEST(NiftiOutputter, RefusesSlicesOffTheirNormal) {
  const double c = std::cos(0.3), s = std::sin(0.3);
  const std::array<double, 6> oblique{c, s, 0, -s * c, c * c, s};
  const std::array<double, 6> axial{1, 0, 0, 0, 1, 0};
  // atan(1) is 45 degrees in radians, so a 45th of it is one degree.
  const double degree = std::atan(1.0) / 45;
  const struct {
    const char* name;
    std::array<double, 6> cosines;
    int slices;
    double distance;
    // What counts is how far the lean carries the last slice, not the angle alone. Over 59 gaps of
    // 2 mm, 0.3 degrees moves it about 0.62 mm and is refused; over 199 gaps of 1 mm, 0.05 degrees
    // moves it about 0.17 mm and passes.
    double lean;        // radians, along y
    // Rounding shifts a coordinate by up to 0.05 mm. In a stack of three slices 1.2 mm apart that
    // can look like a lean of over two degrees, more than the 0.3 degrees refused elsewhere, so a
    // fixed limit on the angle would turn away good short stacks.
    bool rounded;       // positions to a tenth of a millimetre, as a reformat writes them
    // Null leaves the element out of the file. A stated tilt refuses slices whose positions are
    // stacked straight, while a stated 0 is no tilt.
    const char* tilt;   // GANTRY_DETECTOR_TILT, or none
    bool refused;
  } cases[] = {
      {"gantry tilt", axial, 3, 3, std::atan(0.5 / 3), false, nullptr, true},
      {"oblique reformat, positions rounded", oblique, 24, 1.2, 0, true, nullptr, false},
      {"a short oblique stack, positions rounded", oblique, 3, 1.2, 0, true, nullptr, false},
      {"a lean of 0.3 degrees", axial, 60, 2, 0.3 * degree, false, nullptr, true},
      {"a lean of 0.05 degrees", axial, 200, 1, 0.05 * degree, false, nullptr, false},
      {"a stated gantry tilt", axial, 3, 3, 0, false, "12", true},
      {"a stated tilt of 0", axial, 3, 3, 0, false, "0", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    NiftiSeries series;
    const Vector row{k.cosines[0], k.cosines[1], k.cosines[2]};
    const Vector column{k.cosines[3], k.cosines[4], k.cosines[5]};
    const Vector normal = Cross(row, column);
    const Vector first{-20.37, 11.81, 5.53};
    for (int slice = 0; slice < k.slices; ++slice) {
      Vector position = Along(first, normal, k.distance * slice);
      // The shift grows with the distance from the first slice, as a tilted gantry gives. The
      // leaning cases are axial, so y lies in the slice plane and the distance along the normal
      // stays as it was.
      position[1] += std::tan(k.lean) * k.distance * slice;
      if (k.rounded)
        for (double& axis : position) axis = std::round(axis * 10) / 10;
      DataSet data = Slice(position, k.cosines, slice + 1);
      if (k.tilt) data.Text(0x0018, 0x1120, "DS", k.tilt);
      series.Add(data, "im" + std::to_string(slice));
    }
    Messages log;
    EXPECT_EQ(series.Convert(&log), k.refused ? 0 : 1);
    // Rounded positions vary the spacing, which the series warns of: only the refusal counts.
    const std::vector<std::string> errors = log.Errors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(),
                         "Series 1.2.3.4.5: its slices are not stacked along their normal (gantry tilt); no NIfTI "
                         "file written."),
              k.refused ? 1 : 0);
    // The output directory is created by writing, so its absence shows that a refused series left
    // no file at all.
    EXPECT_EQ(fs::exists(series.Dir()), !k.refused);
  }
}

// A header that is not valid refuses the series before any image of it is written, also when
// it is not the first image's: here the second echo's rows are longer than NIfTI's dimensions
// can say.
TEST(NiftiOutputter, AnImageWhoseHeaderIsNotValidRefusesTheSeriesBeforeAnythingIsWritten) {
  NiftiSeries series;
  series.Add(Slice({0, 0, 0}, {1, 0, 0, 0, 1, 0}, 1, 1, 1), "im1");
  MrImage wide;
  wide.rows = 1;
  // The header's dimensions are signed 16-bit numbers with a largest value of 32767, while DICOM
  // allows up to 65535 columns. One row is enough to pass the limit and keeps the file small.
  wide.columns = 40000;
  wide.instance = 2;
  // A different echo puts the wide slice into an image of its own, so the first image remains
  // valid and would be written if the headers were checked one at a time.
  wide.echo = 2;
  wide.pixels.assign(40000, 7);
  series.Add(MakeMrImage(wide), "im2");
  // Naming does not depend on a valid header: both images are listed, although neither can be
  // converted.
  ASSERT_EQ(series.Names(), (std::vector<std::string>{"DOE^JOHN_4711_12_1.nii", "DOE^JOHN_4711_12_2.nii"}));
  Messages log;
  EXPECT_EQ(series.Convert(&log), 0);
  // ASSERT, because the next line reads the first message. It also shows that the refusal is
  // reported once and not for each image.
  ASSERT_EQ(log.Errors().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the library's reason in the brackets open.
  EXPECT_EQ(log.Errors()[0].rfind("Series 1.2.3.4.5: the NIfTI header is not valid (", 0), 0u) << log.Errors()[0];
  EXPECT_FALSE(fs::exists(series.Dir()));
}

// A slice that does not say how it lies or how large its voxels are (secondary captures,
// bare multi-frame files) still places each voxel apart from the next, and its qform and
// sform agree: the identity orientation where none is stated, 1 mm where a size is missing.
// A slice that states neither orientation nor position claims no place: both codes are 0.
TEST(NiftiOutputter, UnstatedOrientationIsTheIdentityAndUnstatedSizesOneMillimetre) {
  // Each row leaves out some of the four elements and gives the voxel size and form code that must
  // result. Either orientation or position is enough for code 1; the code drops to 0 only when
  // both are missing.
  const struct {
    const char* name;
    bool orientation, position, spacing, thickness;
    Vector size;  // along a row, down the rows, through the slice
    int code;     // qform_code and sform_code
  } cases[] = {
      {"nothing stated", false, false, false, false, {1, 1, 1}, 0},
      {"no orientation, no position", false, false, true, true, {1.3, 0.8, 3}, 0},
      {"no orientation", false, true, true, true, {1.3, 0.8, 3}, 1},
      {"no position", true, false, true, true, {1.3, 0.8, 3}, 1},
      {"no pixel spacing, no thickness", true, true, false, false, {1, 1, 1}, 1},
      {"no thickness", true, true, true, false, {1.3, 0.8, 1}, 1},
  };
  const std::array<double, 6> sagittal{0, 1, 0, 0, 0, -1};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const Vector position = k.position ? Vector{-10.5, 20.25, 7} : Vector{0, 0, 0};
    // Starting from a complete slice and removing elements makes them absent, which is not the
    // same as present but empty. A single slice has no neighbour to measure a distance to, so its
    // depth rests on the thickness element.
    DataSet slice = Slice(position, sagittal, 1);
    if (!k.orientation) slice.Remove(0x0020, 0x0037);
    if (!k.position) slice.Remove(0x0020, 0x0032);
    if (!k.spacing) slice.Remove(0x0028, 0x0030);
    if (!k.thickness) slice.Remove(0x0018, 0x0050);
    NiftiSeries series;
    series.Add(slice, "im1");
    EXPECT_EQ(series.Convert(), 1);
    // The orientation stated is sagittal and not the identity, so the two outcomes cannot be
    // confused.
    const std::array<double, 6> cosines = k.orientation ? sagittal : std::array<double, 6>{1, 0, 0, 0, 1, 0};
    const Vector row{cosines[0], cosines[1], cosines[2]};
    const Vector column{cosines[3], cosines[4], cosines[5]};
    const Vector normal = Cross(row, column);
    std::array<std::array<double, 4>, 3> expected{};
    for (int axis = 0; axis < 3; ++axis) {
      const double sign = axis < 2 ? -1 : 1;
      // For the sagittal slice the normal is (0,1,0) x (0,0,-1) = (-1,0,0), so with a thickness of
      // 3 the x step through the slice is -1 x -1 x 3 = +3. A missing size counts as 1 here, and a
      // missing position as the origin.
      expected[axis] = {sign * row[axis] * k.size[0], sign * column[axis] * k.size[1],
                        sign * normal[axis] * k.size[2], sign * position[axis]};
    }
    const nifti_1_header header = series.Header();
    ExpectAffine(header, expected, k.code);
    // The sizes are checked on their own too, because software that ignores both forms falls back
    // on pixdim.
    for (int d = 0; d < 3; ++d) EXPECT_FLOAT_EQ(header.pixdim[d + 1], static_cast<float>(k.size[d])) << d;
  }
}

// An image is written as its volumes come where the volumes of every image come one after
// another, and from the volumes held otherwise (images in turn, or a file there under its
// name): either way with the same bytes, in every layout, and without a temporary left.
TEST(NiftiOutputter, ImagesWrittenAsTheirVolumesComeEqualThoseWrittenFromHeldVolumes) {
  struct Acquired {
    int acquisition;
    int echo;
  };
  const struct {
    const char* name;
    // The order of the list is the order of acquisition and so decides the path taken. Echo 1
    // twice and then echo 2 twice lets each image be finished before the next begins; alternating
    // echoes leave two images unfinished at once.
    std::vector<Acquired> volumes;
    bool rescaleDiffers;
  } cases[] = {
      {"two images one after the other", {{1, 1}, {2, 1}, {3, 2}, {4, 2}}, false},
      {"two images in turn", {{1, 1}, {1, 2}, {2, 1}, {2, 2}}, false},
      {"real values", {{1, 1}, {2, 1}}, true},
  };
  for (const auto& k : cases) {
    for (const bool gzip : {false, true}) {
      for (const bool split : {false, true}) {
        SCOPED_TRACE(std::string(k.name) + (gzip ? ", gzip" : "") + (split ? ", split" : ""));
        NiftiSeries series;
        series.Set([&](zel::NiftiOptions& options) {
          options.gzip = gzip;
          options.splitVolumes = split;
        });
        // Runs on through all volumes, so the volumes keep the order of the list and no two slices
        // hold the same pixels.
        int instance = 0;
        for (const Acquired& volume : k.volumes) {
          for (int slice = 0; slice < 3; ++slice) {
            ++instance;
            std::vector<uint16_t> pixels(15);
            for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(100 * instance + i);
            DataSet data = Slice({0, 0, 2.0 * slice}, {1, 0, 0, 0, 1, 0}, instance, volume.acquisition, volume.echo,
                                 pixels);
            // The middle slice of each volume gets another slope, so one pair of scaling values
            // cannot serve the image and its voxels have to be converted to real values, on both
            // paths.
            if (k.rescaleDiffers) data.Text(0x0028, 0x1053, "DS", slice == 1 ? "0.5" : "2");
            series.Add(data, "im" + std::to_string(instance));
          }
        }
        // The first conversion must find an empty target, as files already there would lead to
        // held volumes. ASSERT, since without it there is no directory to list below.
        ASSERT_EQ(series.Convert(), 1);
        std::map<std::string, std::string> streamed;
        for (const auto& entry : fs::directory_iterator(series.Dir()))
          streamed[entry.path().filename().string()] = testsupport::ReadFileBytes(entry.path().string());
        // Split gives a file for each volume, four or two. Otherwise the two echoes make two
        // images, and the real-value series, with one echo, makes one. A temporary file left
        // behind would raise the count.
        ASSERT_EQ(streamed.size(), split ? k.volumes.size() : k.rescaleDiffers ? 1u : 2u);
        // The same series goes into the same directory again, so each name is taken by now and the
        // overwrite question arises. The answer yes lets the files be written anew, this time from
        // held volumes.
        testsupport::ScriptedContext yes({}, zel::OverwriteAnswer::Yes);
        ASSERT_EQ(testsupport::ConvertSeries(series.converter, {series.Uid(), series.Dir()}, yes), 1);
        std::map<std::string, std::string> held;
        for (const auto& entry : fs::directory_iterator(series.Dir()))
          held[entry.path().filename().string()] = testsupport::ReadFileBytes(entry.path().string());
        // Comparing the maps compares names and contents at once, so a missing file or a temporary
        // left by the second run fails as well. With gzip on, the compressed bytes themselves must
        // be equal.
        EXPECT_TRUE(held == streamed);
      }
    }
  }
}

// Each pixel is stored as 10 with an intercept of -100, and only the second slice's slope varies.
// A shared rescale can be left to the header while the stored numbers stay untouched; differing
// ones have to be applied before writing.
TEST(NiftiOutputter, RescaleTheSameForAllIsScaledElseRealValues) {
  const struct {
    const char* name;
    const char* slopes[2];
    int datatype;
    float sclSlope;
    float sclInter;
    std::vector<std::string> errors;
  } cases[] = {
      {"one rescale", {"2", "2"}, NIFTI_TYPE_UINT16, 2, -100, {}},
      {"rescale differs",
       {"2", "0.5"},
       NIFTI_TYPE_FLOAT32,
       1,
       0,
       {"Warning: series 1.2.3.4.5: rescale differs between slices; written as real values"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    NiftiSeries series;
    for (int slice = 0; slice < 2; ++slice) {
      series.Add(Slice({0, 0, 2.0 * slice}, {1, 0, 0, 0, 1, 0}, slice + 1, 1, 1, std::vector<uint16_t>(15, 10))
                     .Text(0x0028, 0x1052, "DS", "-100")
                     .Text(0x0028, 0x1053, "DS", k.slopes[slice]),
                 "im" + std::to_string(slice));
    }
    Messages log;
    EXPECT_EQ(series.Convert(&log), 1);
    // The whole list is compared, so the case with one rescale must stay silent and the other must
    // warn just once.
    EXPECT_EQ(log.Errors(), k.errors);
    const nifti_1_header header = series.Header();
    EXPECT_EQ(header.datatype, k.datatype);
    // Where the values were already rescaled, slope 1 and intercept 0 keep a reader from applying
    // the scaling a second time.
    EXPECT_EQ(header.scl_slope, k.sclSlope);
    EXPECT_EQ(header.scl_inter, k.sclInter);
    if (k.datatype == NIFTI_TYPE_FLOAT32) {
      EXPECT_EQ(header.bitpix, 32);
      std::vector<float> values(30);
      std::memcpy(values.data(), series.Bytes().data() + 352, values.size() * sizeof(float));
      // The first 15 voxels are 10 x 2 - 100 = -80, the other 15 are 10 x 0.5 - 100 = -95. Both
      // are exact in single precision, so no tolerance is needed.
      for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], i < 15 ? -80.0f : -95.0f) << i;
    }
  }
}

// Width and signedness of the stored pixels must carry over to the NIfTI type. Widening 8 bits to
// 16 would keep the values but change the type and the file size, and both are checked.
TEST(NiftiOutputter, StoredTypesKept) {
  const struct {
    uint16_t bits;
    uint16_t representation;
    int datatype;
  } cases[] = {
      {8, 0, NIFTI_TYPE_UINT8}, {8, 1, NIFTI_TYPE_INT8}, {16, 0, NIFTI_TYPE_UINT16}, {16, 1, NIFTI_TYPE_INT16}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.datatype);
    NiftiSeries series;
    MrImage image;
    image.bitsAllocated = k.bits;
    image.pixelRepresentation = k.representation;
    series.Add(MakeMrImage(image), "im");
    EXPECT_EQ(series.Convert(), 1);
    const nifti_1_header header = series.Header();
    EXPECT_EQ(header.datatype, k.datatype);
    EXPECT_EQ(header.bitpix, k.bits);
    // The default image has 16 pixels, so the file is 352 + 16 = 368 bytes at 8 bits and 352 + 32
    // = 384 at 16 bits. This also rules out padding after the voxels.
    EXPECT_EQ(series.Bytes().size(), 352u + 16u * k.bits / 8);
    // nifticlib's own check of the header, so validity is not judged by this project's code alone.
    EXPECT_TRUE(nifti_hdr_looks_good(&header));
  }
}

}  // namespace

namespace {

// A time stands at its slice's position, so the order is found by following the times upwards: {0,
// 1.5, 0.5, 2, 1} visits positions 0, 2, 4, 1, 3, which is alternating upwards. The variants
// ending in 2 begin one slice in from the edge: {1, 0, 1.5, 0.5} visits 1, 3, 0, 2.
TEST(SliceTiming, NamesNiftisOrders) {
  const struct {
    std::vector<double> times;  // of the slices in ascending position
    int code;
    double duration;
  } cases[] = {
      {{0, 0.5, 1, 1.5}, NIFTI_SLICE_SEQ_INC, 0.5},
      {{1.5, 1, 0.5, 0}, NIFTI_SLICE_SEQ_DEC, 0.5},
      {{0, 1.5, 0.5, 2, 1}, NIFTI_SLICE_ALT_INC, 0.5},
      {{1, 2, 0.5, 1.5, 0}, NIFTI_SLICE_ALT_DEC, 0.5},
      {{1, 0, 1.5, 0.5}, NIFTI_SLICE_ALT_INC2, 0.5},
      {{0.5, 1.5, 0, 1}, NIFTI_SLICE_ALT_DEC2, 0.5},
      {{0, 1, 0.5, 1.5, 2}, 0, 0},  // interleaved otherwise
      {{0, 0.5, 0, 0.5}, 0, 0},     // two slices at a time
      {{0, 0.5, 1.505}, 0, 0},      // in order, but not one slice duration apart
      {{0, 0.5004, 1}, NIFTI_SLICE_SEQ_INC, 0.5},  // within a millisecond
      {{0}, 0, 0},
      {{}, 0, 0},
  };
  for (const auto& k : cases) {
    const zel::NiftiSliceTiming timing = zel::NameSliceOrder(k.times);
    EXPECT_EQ(timing.code, k.code) << ::testing::PrintToString(k.times);
    // A duration is given only together with an order. For {0, 0.5004, 1} the expected 0.5 is the
    // whole second divided by two gaps, not the first gap as measured.
    EXPECT_DOUBLE_EQ(timing.duration, k.duration);
    // The index of the last slice, 3 for four times. It stays 0 when no order is named, which also
    // covers the empty list, where size minus one would not do.
    EXPECT_EQ(timing.end, k.code ? static_cast<int>(k.times.size()) - 1 : 0);
  }
}

TEST(NiftiOutputter, SliceTimesOfAPlainVolumeFromItsAcquisitionTimes) {
  // Five slices acquired alternating up, 0.4 s apart; the second volume's times do not count.
  const char* times[] = {"101500.0", "101501.2", "101500.4", "101501.6", "101500.8"};
  NiftiSeries series;
  for (int volume = 1; volume <= 2; ++volume) {
    for (int slice = 0; slice < 5; ++slice) {
      // All slices of the second volume carry one and the same time. If they were used or averaged
      // in, no alternating order could come out.
      const std::string time = volume == 1 ? times[slice] : "102000";
      series.Add(Slice({0, 0, 3.0 * slice}, {1, 0, 0, 0, 1, 0}, volume * 10 + slice, volume)
                     .Text(0x0008, 0x0032, "TM", time),
                 "im" + std::to_string(volume * 10 + slice));
    }
  }
  EXPECT_EQ(series.Convert(), 1);
  const nifti_1_header header = series.Header();
  // Less the earliest time, the slices were taken at 0, 1.2, 0.4, 1.6 and 0.8 s. In order of time
  // that is positions 0, 2, 4, 1, 3 with steps of 0.4 s.
  EXPECT_EQ(header.slice_code, NIFTI_SLICE_ALT_INC);
  EXPECT_EQ(header.slice_start, 0);
  EXPECT_EQ(header.slice_end, 4);
  EXPECT_NEAR(header.slice_duration, 0.4, 1e-4);
  // The slice fields mean something only when the header says which dimension the slices run
  // along. The frequency direction is left at 0, which stands for unknown.
  EXPECT_EQ(DIM_INFO_TO_SLICE_DIM(header.dim_info), 3);
  EXPECT_EQ(DIM_INFO_TO_FREQ_DIM(header.dim_info), 0);
}

// Where the slice times come from, and a list that is no times within one repetition
// (2.5 s): not used, the next volume's taken where it is, with one warning.
TEST(NiftiOutputter, SliceTimesThatAreTimes) {
  using Times = std::vector<std::vector<const char*>>;  // per volume, per slice
  const struct {
    const char* name;
    const char* manufacturer;
    // An empty list leaves the element out of all files. Acquisition times are clock times,
    // trigger times milliseconds and timer values seconds: triggers of 100, 1100, 600 and 1600
    // become 0, 1, 0.5 and 1.5 s once the earliest is taken off.
    Times acquisition, trigger, timer;
    std::vector<double> written;  // SliceTiming; empty for none
    // The complete list of messages. In the midnight case the clock restarts within volume 1, so
    // its times seem to span from 0.3 s to 86399.5 s, the 86399.2 s of the warning. Clock times
    // given in whole seconds are passed over without a warning.
    std::vector<std::string> errors;
  } cases[] = {
      {"acquisition times",
       "SIEMENS",
       {{"101500.0", "101500.4", "101500.8", "101501.2"}, {"101502.5", "101502.9", "101503.3", "101503.7"}},
       {},
       {},
       {0, 0.4, 0.8, 1.2},
       {}},
      {"the first volume over midnight",
       "SIEMENS",
       {{"235959.5", "235959.9", "000000.3", "000000.7"}, {"000001.0", "000001.4", "000001.8", "000002.2"}},
       {},
       {},
       {0, 0.4, 0.8, 1.2},
       {"Warning: series 1.2.3.4.5: the slice times of volume 1 are not used (86399.2 s is not within the "
        "repetition time of 2.5 s); those of volume 2 are used"}},
      {"both volumes longer than a repetition",
       "SIEMENS",
       {{"101500.0", "101501.0", "101502.0", "101503.0"}, {"101510.0", "101511.0", "101512.0", "101513.5"}},
       {},
       {},
       {},
       {"Warning: series 1.2.3.4.5: the slice times of volume 1 are not used (3 s is not within the repetition "
        "time of 2.5 s); none are written"}},
      {"GE's whole seconds",
       "GE MEDICAL SYSTEMS",
       {{"101500", "101500", "101501", "101501"}, {"101502", "101502", "101503", "101503"}},
       {},
       {},
       {},
       {}},
      {"GE trigger times",
       "GE MEDICAL SYSTEMS",
       {{"101500", "101500", "101501", "101501"}, {"101502", "101502", "101503", "101503"}},
       {{"100", "1100", "600", "1600"}, {"2600", "3600", "3100", "4100"}},
       {},
       {0, 1, 0.5, 1.5},
       {}},
      {"GE's RTIA timer, set in the second volume",
       "GE MEDICAL SYSTEMS",
       {{"101500", "101500", "101501", "101501"}, {"101502", "101502", "101503", "101503"}},
       {},
       {{"0.0022", "0.0", "1.0022", "0.0"}, {"2.5023", "3.0023", "3.5023", "4.0023"}},
       {0, 0.5, 1, 1.5},
       {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    NiftiSeries series;
    // Turns on what the constructor turned off. The list then has the image at index 0 and its
    // sidecar at index 1, the index parsed below.
    series.Set([](zel::NiftiOptions& options) { options.sidecar = true; });
    for (int volume = 0; volume < 2; ++volume) {
      for (int slice = 0; slice < 4; ++slice) {
        const int instance = volume * 10 + slice + 1;
        DataSet data = Slice({0, 0, 3.0 * slice}, {1, 0, 0, 0, 1, 0}, instance, volume + 1)
                           .Text(0x0008, 0x0070, "LO", k.manufacturer)
                           .Text(0x0008, 0x0032, "TM", k.acquisition[size_t(volume)][size_t(slice)]);
        // Each slice's trigger time of its own: the temporal position tells the volumes apart.
        if (!k.trigger.empty())
          data.Text(0x0018, 0x1060, "DS", k.trigger[size_t(volume)][size_t(slice)])
              .Text(0x0020, 0x0100, "IS", std::to_string(volume + 1));
        // The timer case has zeros in its first volume, so the times must come from the second:
        // 2.5023, 3.0023, 3.5023 and 4.0023 less the first of them are 0, 0.5, 1 and 1.5.
        if (!k.timer.empty()) data.Text(0x0021, 0x105E, "DS", k.timer[size_t(volume)][size_t(slice)]);
        series.Add(data, "im" + std::to_string(instance));
      }
    }
    Messages log;
    EXPECT_EQ(series.Convert(&log), 1);
    EXPECT_EQ(log.Errors(), k.errors);
    const nlohmann::json sidecar = nlohmann::json::parse(series.Bytes(1));
    std::vector<double> written;
    // A missing key leaves the list empty, the same as a case that expects no times, so one
    // comparison of sizes serves both.
    if (sidecar.contains("SliceTiming")) written = sidecar["SliceTiming"].get<std::vector<double>>();
    ASSERT_EQ(written.size(), k.written.size());
    for (size_t slice = 0; slice < written.size(); ++slice) EXPECT_NEAR(written[slice], k.written[slice], 1e-6);
    const nifti_1_header header = series.Header();
    // The time from the first slice to the last has to stay below the repetition time of 2.5 s.
    // Without slice times the duration is 0 and this holds as well.
    EXPECT_LT(header.slice_duration * (header.dim[3] - 1), 2.5);
    // Header and sidecar must agree: an order code is present exactly where slice times are
    // written. All the expected lists here have an order that NIfTI can name.
    EXPECT_EQ(header.slice_code != 0, !k.written.empty());
  }
}

// A real GE hyperband run that gives ACQUISITION_TIME to the whole second and sets the RTIA
// timer in some slices of its first volume only: the reference's slice times.
TEST(NiftiOutputter, SliceTimesOfARealGeRunFromItsTimer) {
  const fs::path suite = testsupport::PeerSuite("dcm_qa_ge");
  const fs::path in = suite / "In" / "SliceTiming" / "15_Ax_fMRI_HB3_48sl_seq_asc";
  // The data lies outside the project, so its absence skips the test and does not fail it.
  if (!fs::is_directory(in)) GTEST_SKIP() << "no ../shared/peer-suites beside the project";
  // A converter of its own and not a NiftiSeries, so the sidecar option keeps its default and the
  // files are added from where they lie, without a copy.
  zel::Converter converter{"nifti"};
  for (const auto& entry : fs::directory_iterator(in)) ASSERT_TRUE(converter.AddFile(entry.path().c_str(), false));
  TempDir out;
  const std::string dir = (out.Path() / "out").string() + "/";
  const std::string uid = converter.GetSeriesList().at(0);
  ASSERT_EQ(testsupport::ConvertSeries(converter, {uid, dir}), 1);
  std::string json;
  for (const zel::OutputFile& file : converter.GetOutputFiles(uid)) {
    // The length is tested first because a name shorter than the ending would make the unsigned
    // subtraction wrap round.
    if (file.GetFileName().size() > 5 && file.GetFileName().substr(file.GetFileName().size() - 5) == ".json")
      json = testsupport::ReadFileBytes(dir + file.GetFileName());
  }
  const nlohmann::json reference =
      nlohmann::json::parse(testsupport::ReadFileBytes((suite / "Ref" / "Ax_fMRI_HB3_48sl_seq_asc_15.json").string()));
  const std::vector<double> expected = reference["SliceTiming"].get<std::vector<double>>();
  const nlohmann::json sidecar = nlohmann::json::parse(json);
  // Has to come before the lookup: a constant JSON object must not be indexed with a key it lacks.
  ASSERT_TRUE(sidecar.contains("SliceTiming"));
  const std::vector<double> written = sidecar["SliceTiming"].get<std::vector<double>>();
  ASSERT_EQ(written.size(), expected.size());
  // The reference is another converter's result, so a millisecond of difference is allowed for
  // rounding.
  for (size_t slice = 0; slice < written.size(); ++slice) EXPECT_NEAR(written[slice], expected[slice], 1e-3) << slice;
}

// A real GE epi_pepolar series that reverses the phase encoding of every other volume: the
// reversed volumes are an image of their own, their rows turned back, and each image's
// sidecar gives its phase encoding sign. The reference stores the rows bottom up, so its
// image is Tessary's with the rows reversed.
TEST(NiftiOutputter, ReversedPhaseVolumesOfARealGeSeriesAreAnImageOfTheirOwn) {
  const fs::path suite = testsupport::PeerSuite("dcm_qa_polar");
  const fs::path in = suite / "In" / "6_FM_cv12_2_3mm";
  if (!fs::is_directory(in)) GTEST_SKIP() << "no ../shared/peer-suites beside the project";
  zel::Converter converter{"nifti"};
  for (const auto& entry : fs::directory_iterator(in)) ASSERT_TRUE(converter.AddFile(entry.path().c_str(), false));
  TempDir out;
  const std::string dir = (out.Path() / "out").string() + "/";
  const std::string uid = converter.GetSeriesList().at(0);
  ASSERT_EQ(testsupport::ConvertSeries(converter, {uid, dir}), 1);
  // Both lists keep the order of the output list, so image k and sidecar k belong together as long
  // as each image has one sidecar. The two size checks below guard the indexing that follows.
  std::vector<std::string> images, sidecars;
  for (const zel::OutputFile& file : converter.GetOutputFiles(uid)) {
    const std::string bytes = testsupport::ReadFileBytes(dir + file.GetFileName());
    (file.extension == "nii" ? images : sidecars).push_back(bytes);
  }
  ASSERT_EQ(images.size(), 2u);
  ASSERT_EQ(sidecars.size(), 2u);
  // The first image holds the volumes of odd temporal position, the reversed ones.
  const struct {
    const char* reference;
    const char* direction;
  } expected[] = {{"1006_FM_cv12_2_3mm", "j"}, {"6_FM_cv12_2_3mm", "j-"}};
  const size_t rows = 128, columns = 128, slices = 60, volumes = 2;
  // 128 x 128 x 60 x 2 voxels of two bytes are 3,932,160 bytes. The sizes are fixed for this data
  // set and not read from the header.
  const size_t bytes = rows * columns * slices * volumes * 2;
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(expected[k].reference);
    EXPECT_EQ(nlohmann::json::parse(sidecars[k])["PhaseEncodingDirection"], expected[k].direction);
    const std::string reference =
        testsupport::ReadFileBytes((suite / "Ref" / (std::string(expected[k].reference) + ".nii")).string());
    ASSERT_GE(images[k].size(), bytes);
    ASSERT_GE(reference.size(), bytes);
    // Counted back from the end of the file, so the voxels are found even where the two headers,
    // with their extensions, differ in length.
    const char* ours = images[k].data() + images[k].size() - bytes;
    const char* theirs = reference.data() + reference.size() - bytes;
    // Counts rows and not voxels, so a mismatch gives one number out of 15,360 rows for each image
    // and not a message for each.
    size_t differ = 0;
    for (size_t plane = 0; plane < slices * volumes; ++plane) {
      for (size_t row = 0; row < rows; ++row) {
        const size_t line = columns * 2;
        // Row 0 of a plane is compared with row 127 of the reference, row 1 with row 126, and so
        // on. Planes are taken in the same order on both sides, so a swap of slices or volumes
        // would count as a difference too.
        differ += std::memcmp(ours + (plane * rows + row) * line, theirs + (plane * rows + rows - 1 - row) * line,
                              line) != 0;
      }
    }
    EXPECT_EQ(differ, 0u);
  }
}

}  // namespace

// Beside every image its sidecar, and beside a diffusion image its .bval and .bvec, each
// listed as it is written; the options leave them out.
TEST(NiftiOutputter, SidecarsAndDiffusionTablesBesideTheImages) {
  // The two options act independently, and tables also need diffusion data: the last case has them
  // on but states no b-value, so none are listed. The order of the extensions is part of what is
  // checked.
  const struct {
    const char* what;
    bool sidecar, tables, diffusion;
    std::vector<std::string> extensions;
  } cases[] = {
      {"diffusion", true, true, true, {"nii", "json", "bval", "bvec"}},
      {"no sidecar", false, true, true, {"nii", "bval", "bvec"}},
      {"no tables", true, false, true, {"nii", "json"}},
      {"no diffusion", true, true, false, {"nii", "json"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NiftiSeries series;
    series.Set([&](zel::NiftiOptions& options) {
      options.sidecar = c.sidecar;
      options.diffusionTables = c.tables;
    });
    for (int acquisition = 1; acquisition <= 2; ++acquisition) {
      DataSet slice = Slice({0, 0, 0}, {1, 0, 0, 0, 1, 0}, acquisition, acquisition);
      // A b-value and a gradient direction for each volume, the first with b = 0 and the second
      // with b = 1000. Both state the direction (0, 1, 0), so the zero column expected for the
      // first volume must come from its b-value.
      if (c.diffusion) slice.F64(0x0018, 0x9087, {acquisition == 1 ? 0.0 : 1000.0}).F64(0x0018, 0x9089, {0, 1, 0});
      series.Add(slice, "slice" + std::to_string(acquisition));
    }
    const std::vector<std::string> names = series.Names();
    std::vector<std::string> extensions;
    // Cut at the first dot, which works because the patient and series part of these names has
    // none.
    for (const std::string& name : names) extensions.push_back(name.substr(name.find('.') + 1));
    EXPECT_EQ(extensions, c.extensions);
    series.Convert();
    std::map<std::string, std::string> written;
    // Keyed by extension, which is unambiguous as each case makes a single image. The names were
    // taken before the conversion, so a file listed but not written shows up as a failure here.
    for (size_t file = 0; file < names.size(); ++file) written[extensions[file]] = series.Bytes(file);
    for (const auto& file : written) EXPECT_FALSE(file.second.empty()) << file.first;
    if (c.diffusion && c.tables) {
      // One line with a value for each volume. The direction table has three lines, for x, y and
      // z, with a column for each volume.
      EXPECT_EQ(written["bval"], "0 1000\n");
      // The column direction (0 1 0 in LPS) is the image's j; x is negated, being 0.
      EXPECT_EQ(written["bvec"], "0 0\n0 1\n0 0\n");
    }
    if (c.sidecar) {
      EXPECT_NE(written["json"].find("\"ConversionSoftware\": \"Tessary\""), std::string::npos);
    }
  }
}
