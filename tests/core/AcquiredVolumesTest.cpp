// Series shaped as scanners write them, converted to SPM Analyze: every stored voxel is
// written once, in the volumes the scanner acquired, and the series texts announce exactly
// the volumes and slices that are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "convert/Converter.h"
#include "output/BuiltInFormats.h"
#include "series/SeriesHandler.h"
#include "support/DicomWriter.h"
#include "support/FileBytes.h"
#include "support/Messages.h"
#include "support/MosaicImage.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testdicom::DataSet;
using testdicom::MakeMrImage;
using testdicom::MrImage;

// Reads a little-endian 16-bit value. The casts to uint8_t keep a byte of 0x80 or more from
// sign-extending into the other half, so bytes 2C 01 give 300. Both offset and offset + 1 must lie
// inside the string.
int16_t I16(const std::string& bytes, size_t offset) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

// Copies instead of casting the pointer, since string data need not be aligned for T. Bytes are
// taken in the host's order, and a tail shorter than one T is dropped, so 9 bytes read as uint16_t
// give 4 values.
template <typename T>
std::vector<T> Values(const std::string& bytes) {
  std::vector<T> values(bytes.size() / sizeof(T));
  std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
  return values;
}

// One written Analyze volume.
struct Written {
  std::string name;  // file name without ".hdr"
  int columns, rows, slices;
  // The Analyze data type code, read from header offset 70; the rescale test expects 16, which is
  // 32-bit float.
  int16_t datatype;
  std::string image;
  std::vector<float> pixelSpacing;  // pixdim[1], pixdim[2]
};

// Carries one series through a test: Add writes and registers the files, Convert runs the
// converter and reads the results back, and ExpectAnnounced compares the converter's promises with
// them. The input and output folders belong to the object, so each test case that needs a clean
// start makes a new Series.
class Series {
 public:
  zel::Converter converter{"spm"};
  // Collects what AddFile, TakeHeld and ConvertAll report. Tests compare its whole error list, so
  // one unexpected warning is enough to fail them.
  testsupport::Messages log;

  // The name becomes the file name in the input folder, so it must differ for each file of a
  // series. A failed ASSERT_TRUE leaves only this method; the calling test goes on.
  void Add(const std::string& name, const DataSet& data) {
    const std::string path = input.File(name);
    testdicom::WriteFile(path, data);
    ASSERT_TRUE(converter.AddFile(path.c_str(), false, &log)) << name;
  }
  // Looks at the first series only, so the added files must all fall into one. With no series,
  // at(0) throws std::out_of_range.
  std::string Uid() { return converter.GetSeriesList().at(0); }
  // Converts the series; its Analyze volumes in name order.
  std::vector<Written> Convert() {
    // Held messages are taken before the conversion, so they stand in the log ahead of what
    // ConvertAll reports.
    log.Add(converter.TakeHeld());
    log.Add(converter.ConvertAll({{Uid(), output.Path().string() + "/"}}));
    std::vector<Written> written;
    for (const auto& entry : fs::directory_iterator(output.Path())) {
      // Each volume is a pair of .hdr and .img; taking the .hdr alone counts it once, and the .img
      // is found through the shared base name.
      if (entry.path().extension() != ".hdr") continue;
      const std::string header = testsupport::ReadFileBytes(entry.path().string());
      std::string base = entry.path().string();
      // Cuts the 4 characters of ".hdr".
      base.erase(base.size() - 4);
      float spacing[2];
      // pixdim is a float array at header offset 76, so pixdim[1] starts at 80 and pixdim[2] at
      // 84.
      std::memcpy(spacing, header.data() + 80, sizeof spacing);
      written.push_back({entry.path().stem().string(), I16(header, 42), I16(header, 44), I16(header, 46),
                         I16(header, 70), testsupport::ReadFileBytes(base + ".img"), {spacing[0], spacing[1]}});
    }
    // A directory is iterated in no particular order. Sorting by name gives the tests a fixed
    // index for each volume; names compare as text, so this is time order only while the numbers
    // in them have equal width.
    std::sort(written.begin(), written.end(), [](const Written& a, const Written& b) { return a.name < b.name; });
    return written;
  }
  // What the series texts and the output list promise, against what was written.
  void ExpectAnnounced(const std::vector<Written>& written) {
    // Needs the list returned by Convert on this same object, because the handler and the texts
    // are asked for by the same Uid().
    zel::SeriesHandler& handler = *converter.GetHandler(Uid());
    int most = 0;
    // Volumes may differ in length, and the text is expected to give the longest: 4, 4 and 3
    // slices are announced as "Number of slices: 4".
    for (const Written& volume : written) most = std::max(most, volume.slices);
    const std::vector<std::string> info = converter.GetStringInfo(Uid());
    EXPECT_NE(std::find(info.begin(), info.end(), "Number of volumes: " + std::to_string(written.size())), info.end());
    EXPECT_NE(std::find(info.begin(), info.end(), "Number of slices: " + std::to_string(most)), info.end());
    EXPECT_EQ(handler.GetNumberOfVolumes(), static_cast<int>(written.size()));
    std::vector<std::string> listed;
    for (const zel::OutputFile& file : converter.GetOutputFiles(Uid())) {
      // The list has an entry per file; keeping only "hdr" leaves one per volume, and name plus
      // suffix must equal the stem found on disk.
      if (file.extension == "hdr") listed.push_back(file.name + file.suffix);
    }
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> names;
    for (const Written& volume : written) names.push_back(volume.name);
    // Comparing the sorted lists as a whole catches a missing, an extra and a doubly listed volume
    // alike.
    EXPECT_EQ(listed, names);
  }

 private:
  testsupport::TempDir input, output;
};

// A 2 x 2 slice whose four values name its file.
MrImage Slice(int instance, double z) {
  MrImage image;
  image.rows = image.columns = 2;
  image.instance = instance;
  image.position[2] = z;
  // With all four values equal, a flip within the slice changes nothing, so one value is enough to
  // tell which file a written slice came from. Instance numbers must fit 16 bits.
  image.pixels = std::vector<uint16_t>(4, static_cast<uint16_t>(instance));
  return image;
}

// The files whose pixels a volume holds, slice by slice (every value of a slice is its
// instance number).
std::vector<int> Instances(const Written& volume) {
  std::vector<int> instances;
  const std::vector<uint16_t> values = Values<uint16_t>(volume.image);
  // Steps over 4 values, one 2 x 2 slice, so this works only for 16-bit volumes built from
  // Slice().
  for (size_t i = 0; i < values.size(); i += 4) instances.push_back(values[i]);
  return instances;
}

TEST(AcquiredVolumes, ARunWithoutTemporalPositionsIsSplitIntoItsTimePoints) {
  // GE-like: 3 time points x 18 slices, one volume key, instance numbers in acquisition order.
  Series series;
  for (int t = 0; t < 3; ++t) {
    for (int s = 0; s < 18; ++s) {
      // Time point 1, slice 0 becomes instance 19 at z = 0, the same place as instances 1 and 37.
      // Only the repeated positions and the instance order tell the time points apart.
      const int instance = t * 18 + s + 1;
      series.Add("i" + std::to_string(instance) + ".MRDC", MakeMrImage(Slice(instance, 4.0 * s)));
    }
  }
  const std::vector<Written> written = series.Convert();
  ASSERT_EQ(written.size(), 3u);
  std::vector<int> every;
  for (int t = 0; t < 3; ++t) {
    EXPECT_EQ(written[t].name, "DOE^JOHN_4711_12_t" + std::to_string(t + 1));
    EXPECT_EQ(written[t].slices, 18);
    // Slices ascend along the normal; time point t holds instances 18 t + 1 to 18 t + 18.
    std::vector<int> expected(18);
    std::iota(expected.begin(), expected.end(), t * 18 + 1);
    const std::vector<int> slices = Instances(written[t]);
    EXPECT_EQ(slices, expected);
    // Gathered over all volumes, so that the check against 1 to 54 below finds a file that was
    // lost or written twice.
    every.insert(every.end(), slices.begin(), slices.end());
  }
  std::sort(every.begin(), every.end());
  std::vector<int> all(54);
  std::iota(all.begin(), all.end(), 1);
  EXPECT_EQ(every, all) << "every file's pixels once";
  EXPECT_TRUE(series.log.Errors().empty());
  series.ExpectAnnounced(written);
}

TEST(AcquiredVolumes, RepeatsFollowInstanceNumbersWhateverThePaths) {
  // 2 x 5, the paths shuffled against the acquisition order, and more than 9 repeats padded.
  for (int repeats : {2, 10}) {
    SCOPED_TRACE(repeats);
    Series series;
    std::vector<int> order(repeats * 5);
    std::iota(order.begin(), order.end(), 1);
    // Seeded with the repeat count, so a run can be repeated with the same order.
    std::shuffle(order.begin(), order.end(), std::mt19937(repeats));
    for (size_t k = 0; k < order.size(); ++k) {
      const int instance = order[k];
      // The position follows from the instance, not from the path: instance 7 lies at z = 1 in the
      // second repeat, whatever k its file name carries.
      series.Add("f" + std::to_string(k), MakeMrImage(Slice(instance, (instance - 1) % 5)));
    }
    const std::vector<Written> written = series.Convert();
    ASSERT_EQ(written.size(), static_cast<size_t>(repeats));
    for (int t = 0; t < repeats; ++t) {
      std::string number = std::to_string(t + 1);
      // Two repeats are named t1 and t2, ten are named t01 to t10. Without the zero, t10 would
      // sort before t2 and written[t] would no longer be time point t.
      if (repeats >= 10 && number.size() < 2) number.insert(0, "0");
      EXPECT_EQ(written[t].name, "DOE^JOHN_4711_12_t" + number);
      // Slices ascend along the normal; the instances run up within the time point.
      std::vector<int> instances = Instances(written[t]);
      std::vector<int> expected;
      for (int s = 0; s < 5; ++s) expected.push_back(t * 5 + s + 1);
      EXPECT_EQ(instances, expected);
    }
    series.ExpectAnnounced(written);
  }
}

TEST(AcquiredVolumes, FilesWithoutPositionAreAVolumeEach) {
  Series series;
  for (int instance = 1; instance <= 17; ++instance)
    series.Add("dti" + std::to_string(instance), MakeMrImage(Slice(instance, 0)).Remove(0x0020, 0x0032));
  const std::vector<Written> written = series.Convert();
  ASSERT_EQ(written.size(), 17u);
  for (int k = 0; k < 17; ++k) {
    EXPECT_EQ(written[k].slices, 1);
    std::string number = std::to_string(k + 1);
    // 17 volumes need two digits, so the first is t01.
    if (number.size() < 2) number.insert(0, "0");
    EXPECT_EQ(written[k].name, "DOE^JOHN_4711_12_t" + number);
    EXPECT_EQ(Instances(written[k]), std::vector<int>{k + 1});
  }
  series.ExpectAnnounced(written);
}

// Files without a position share the position "none": they are volumes of their own, and
// none of them takes the place of the file at position 0.
TEST(AcquiredVolumes, FilesWithoutPositionStayApartFromPlacedOnes) {
  const struct {
    const char* name;
    std::vector<double> placed;  // z of the placed files
    int unplaced;
  } cases[] = {{"two of each", {0, 3}, 2}, {"one unplaced", {0, 3, 6}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Series series;
    int instance = 0;
    for (double z : c.placed) {
      ++instance;
      // The first placed file lies at z = 0, the position an unplaced file would wrongly share if
      // a missing position were read as zero.
      series.Add("p" + std::to_string(instance), MakeMrImage(Slice(instance, z)));
    }
    for (int k = 0; k < c.unplaced; ++k) {
      ++instance;
      series.Add("u" + std::to_string(instance), MakeMrImage(Slice(instance, 0)).Remove(0x0020, 0x0032));
    }
    const std::vector<Written> written = series.Convert();
    // The placed files form one volume and each unplaced file adds one: 3 volumes in the first
    // case, 2 in the second.
    ASSERT_EQ(written.size(), static_cast<size_t>(1 + c.unplaced));
    std::vector<int> placed(c.placed.size());
    std::iota(placed.begin(), placed.end(), 1);
    // The placed stack comes first in name order. In the first case it holds instances 1 and 2,
    // and the unplaced files 3 and 4 follow as volumes of one slice.
    EXPECT_EQ(Instances(written[0]), placed);
    for (int k = 0; k < c.unplaced; ++k)
      EXPECT_EQ(Instances(written[size_t(k) + 1]), std::vector<int>{static_cast<int>(c.placed.size()) + k + 1});
    EXPECT_EQ(series.log.Errors(), std::vector<std::string>{});
    series.ExpectAnnounced(written);
  }
}

TEST(AcquiredVolumes, AnIncompleteRepeatKeepsEveryFileAndSaysSo) {
  Series series;
  int instance = 0;
  for (int t = 0; t < 3; ++t) {
    for (int s = 0; s < 4; ++s) {
      // Leaves 11 files: z = 6 has two of them and the other three positions have three, which is
      // the "2 to 3 files" of the warning.
      if (t == 2 && s == 3) continue;  // the run stopped early
      ++instance;
      series.Add("im" + std::to_string(instance), MakeMrImage(Slice(instance, 2.0 * s)));
    }
  }
  const std::vector<Written> written = series.Convert();
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[0].slices, 4);
  EXPECT_EQ(written[1].slices, 4);
  EXPECT_EQ(written[2].slices, 3);
  EXPECT_EQ(series.log.Errors(),
            std::vector<std::string>{"Warning: series 1.2.3.4.5: 4 positions hold 2 to 3 files; volumes are incomplete"});
  series.ExpectAnnounced(written);
}

TEST(AcquiredVolumes, AReformatWithAnAcquisitionNumberPerSliceIsOneStack) {
  Series series;
  for (int s = 1; s <= 20; ++s) {
    MrImage image = Slice(s, 1.5 * s);
    // The acquisition number changes with every slice, but so does the position, so it must not
    // split the stack. The next test has the same numbering at a single position, where the files
    // do become separate volumes.
    image.acquisition = s;
    series.Add("ref" + std::to_string(s), MakeMrImage(image));
  }
  const std::vector<Written> written = series.Convert();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].name, "DOE^JOHN_4711_12");
  EXPECT_EQ(written[0].slices, 20);
  EXPECT_TRUE(series.log.Errors().empty());
  series.ExpectAnnounced(written);
}

TEST(AcquiredVolumes, ASingleSliceTimeSeriesAtOnePositionStaysApart) {
  Series series;
  for (int t = 1; t <= 4; ++t) {
    MrImage image = Slice(t, 7);
    image.acquisition = t;
    series.Add("t" + std::to_string(t), MakeMrImage(image));
  }
  const std::vector<Written> written = series.Convert();
  ASSERT_EQ(written.size(), 4u);
  for (int t = 0; t < 4; ++t) {
    // The suffix is a bare number here, without the "t" that split repeats carry.
    EXPECT_EQ(written[t].name, "DOE^JOHN_4711_12_" + std::to_string(t + 1));
    EXPECT_EQ(Instances(written[t]), std::vector<int>{t + 1});
  }
  series.ExpectAnnounced(written);
}

TEST(AcquiredVolumes, FilesOfOtherPlanesOrMatricesAreVolumesWithTheirOwnGeometry) {
  // A localizer: one slice in each of three planes.
  Series localizer;
  // Each row holds the direction cosines of the image row, then of the column: axial, sagittal and
  // coronal. All three files have the same position, so only the orientation can separate them.
  const double planes[3][6] = {{1, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 0, -1}, {1, 0, 0, 0, 0, -1}};
  for (int p = 0; p < 3; ++p) {
    MrImage image = Slice(p + 1, 0);
    std::copy(planes[p], planes[p] + 6, image.orientation);
    localizer.Add("loc" + std::to_string(p), MakeMrImage(image));
  }
  const std::vector<Written> planesWritten = localizer.Convert();
  ASSERT_EQ(planesWritten.size(), 3u);
  for (const Written& volume : planesWritten) EXPECT_EQ(volume.slices, 1);
  localizer.ExpectAnnounced(planesWritten);

  // Two slices of 2 x 2 and one of 4 x 3 with its own pixel spacing.
  Series matrices;
  matrices.Add("a", MakeMrImage(Slice(1, 0)));
  matrices.Add("b", MakeMrImage(Slice(2, 1)));
  // z = 2 continues the even spacing of the first two files, so the position gives no reason to
  // split; the matrix and the pixel spacing do.
  MrImage large = Slice(3, 2);
  large.rows = 4;
  large.columns = 3;
  large.pixels = std::vector<uint16_t>(12, 3);
  large.pixelSpacing = "0.5\\0.25";
  matrices.Add("c", MakeMrImage(large));
  const std::vector<Written> written = matrices.Convert();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].columns, 2);
  EXPECT_EQ(written[0].rows, 2);
  EXPECT_EQ(written[0].slices, 2);
  EXPECT_EQ(written[1].columns, 3);
  EXPECT_EQ(written[1].rows, 4);
  EXPECT_EQ(written[1].slices, 1);
  EXPECT_EQ(written[0].pixelSpacing, (std::vector<float>{0.9375f, 0.9375f}));
  EXPECT_EQ(written[1].pixelSpacing, (std::vector<float>{0.5f, 0.25f}));
  // Compared in full because Instances() assumes slices of 4 values, and this one has 12.
  EXPECT_EQ(Values<uint16_t>(written[1].image), std::vector<uint16_t>(12, 3));
  matrices.ExpectAnnounced(written);
}

TEST(AcquiredVolumes, SlicesOfOneVolumeWithTwoRescaleSlopesAreWrittenAsRealValues) {
  Series series;
  const struct {
    const char* slope;
    const char* intercept;
  } rescales[] = {{"1", "0"}, {"2.5", "-10"}, {"1", "0"}};
  for (int s = 0; s < 3; ++s) {
    series.Add("p" + std::to_string(s), MakeMrImage(Slice(s + 1, s))
                                            .Text(0x0028, 0x1053, "DS", rescales[s].slope)
                                            .Text(0x0028, 0x1052, "DS", rescales[s].intercept));
  }
  const std::vector<Written> written = series.Convert();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].datatype, 16);
  // Slices in ascending position, each value after its own rescale.
  std::vector<float> expected;
  // The middle slice stores 2 and becomes 2 * 2.5 - 10 = -5. All three values are exact in a
  // float, so the comparison needs no tolerance.
  for (float value : {1.0f, 2 * 2.5f - 10, 3.0f}) expected.insert(expected.end(), 4, value);
  EXPECT_EQ(Values<float>(written[0].image), expected);
  EXPECT_EQ(series.log.Errors(),
            std::vector<std::string>{"Warning: series 1.2.3.4.5: rescale differs between slices; written as real values"});
}

TEST(AcquiredVolumes, OnlyTheStoredBitsAreKept) {
  // 12 bits stored in 16: bits 12 to 15 carry an overlay, which is dropped; signed values
  // take their sign from bit 11.
  const struct {
    uint16_t representation;
    std::vector<uint16_t> stored;
    std::vector<uint16_t> kept;
  } cases[] = {
      {0, {0x1FFF, 0xF005, 0x0FFF, 0x8000}, {0x0FFF, 0x0005, 0x0FFF, 0x0000}},
      {1, {0x1FFF, 0xF805, 0x07FF, 0x8800}, {0xFFFF, 0xF805, 0x07FF, 0xF800}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.representation);
    Series series;
    MrImage image = Slice(1, 0);
    image.pixelRepresentation = c.representation;
    image.pixels = c.stored;
    // Bits Stored 12 and High Bit 11 put the sample in the low 12 bits. In the signed case 0xF805
    // keeps 0x805, whose bit 11 is set, and extends back to 0xF805, while 0x1FFF keeps 0xFFF and
    // becomes 0xFFFF, which is -1.
    series.Add("im", MakeMrImage(image).U16(0x0028, 0x0101, {12}).U16(0x0028, 0x0102, {11}));
    const std::vector<Written> written = series.Convert();
    ASSERT_EQ(written.size(), 1u);
    // The four values differ here, so the in-plane order shows: the 2 x 2 slice is written with
    // rows and columns both reversed, which is the stored list read backwards.
    std::vector<uint16_t> turned(c.kept.rbegin(), c.kept.rend());
    EXPECT_EQ(Values<uint16_t>(written[0].image), turned);
  }
}

TEST(AcquiredVolumes, PixelDataCutShortRefusesTheSeries) {
  const fs::path fixture = testsupport::FixturesDir() / "reader_truncated/MR_truncated.dcm";
  if (!fs::exists(fixture)) GTEST_SKIP() << "no real fixtures beside the project";
  testsupport::TempDir output;
  testsupport::Messages log;
  zel::Converter converter("spm");
  // Adding the cut file succeeds; the refusal is expected from ConvertAll, as the one error in the
  // log.
  ASSERT_TRUE(converter.AddFile(fixture.string().c_str(), false, &log));
  log.Add(converter.ConvertAll({{converter.GetSeriesList().at(0), output.Path().string() + "/"}}));
  EXPECT_EQ(log.Errors(), std::vector<std::string>{fixture.string() + ": the pixel data holds fewer than 64 x 64 pixels"});
  // A refused series must leave nothing behind, not even a header without its image.
  EXPECT_TRUE(fs::is_empty(output.Path()));
}

TEST(AcquiredVolumes, ASyngoMosaicFollowsItsStatedSliceNormal) {
  // Sagittal: cross(row, column) is -x; the scanner's slice normal +x; the tiles are stored
  // against the plane's normal and so written in reversed order, as ascending positions.
  for (bool against : {true, false}) {
    SCOPED_TRACE(against ? "normal against the plane's" : "normal along the plane's");
    Series series;
    testdicom::SyngoMosaic mosaic;
    mosaic.softwareVersion = "syngo MR B17";
    testdicom::SetNumberedMosaic(mosaic.image, 2, 2);
    // Row (0, 1, 0) and column (0, 0, -1) have the cross product (-1, 0, 0), so a stated normal of
    // +x points against the plane's.
    const double sagittal[6] = {0, 1, 0, 0, 0, -1};
    std::copy(sagittal, sagittal + 6, mosaic.image.orientation);
    mosaic.imagesInMosaic = "4";
    mosaic.matrixText = "2p*2";
    DataSet data = testdicom::MakeSyngoMosaic(mosaic);
    testdicom::CsaHeader image;
    image.Add("NumberOfImagesInMosaic", {"4"}).Add("AcquisitionMatrixText", {"2p*2"}, 0, "SH");
    // Only the sign of the stated normal changes between the two rounds; pixels and orientation
    // stay the same, so a different tile order can come from this vector alone.
    image.Add("SliceNormalVector", {against ? "1.00000000" : "-1.00000000", "0.00000000", "0.00000000"}, 0, "FD");
    testdicom::AddCsaHeaders(data, image.Encode(), "");
    series.Add("mosaic", data);
    const std::vector<Written> written = series.Convert();
    ASSERT_EQ(written.size(), 1u);
    ASSERT_EQ(written[0].slices, 4);
    // NumberedTiles: every value of tile t is t * 1000 + its index; slice k of the file.
    std::vector<int> tiles;
    const std::vector<uint16_t> values = Values<uint16_t>(written[0].image);
    // Each tile has 4 values, and dividing by 1000 drops the index within the tile: 3002 gives
    // tile 3, whichever corner is written first.
    for (size_t k = 0; k < 4; ++k) tiles.push_back(values[k * 4] / 1000);
    EXPECT_EQ(tiles, against ? (std::vector<int>{3, 2, 1, 0}) : (std::vector<int>{0, 1, 2, 3}));
  }
}

}  // namespace
