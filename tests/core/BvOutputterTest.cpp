/*
 * Checks the "bv" output format end to end: small DICOM files are generated in a temporary folder,
 * added to a converter and converted, and the files written are compared byte by byte. Mosaic
 * series become an .fmr header with one .stc file per slice; plain series become a .vmr cube and,
 * on request, a .v16 cube. The fixture holds one converter, its folders and its message log, and
 * files must be added before the series' UID can be asked for. Tests that run through a table of
 * cases make a converter and folders for each case, so that nothing carries over.
 */
#include "output/bv/BvOutputter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/DicomWriter.h"
#include "support/FileBytes.h"
#include "support/Messages.h"
#include "support/MosaicImage.h"
#include "support/ScriptedContext.h"
#include "support/TempDir.h"
#include "support/WriterOptions.h"
#include "output/BuiltInFormats.h"
#include "convert/Converter.h"

namespace {

namespace fs = std::filesystem;
using testdicom::DataSet;
using testsupport::Little16;
using testsupport::ReadFileBytes;

// Stem of the output names. It equals the two folders in Dir() joined by an underscore, so a
// change to the test image's patient or series number has to be made in both places.
const char* const kName = "DOE^JOHN_4711_12";

// Value i of tile t in volume v (counted from 1).
using TileValue = std::function<uint16_t(int v, int t, int i)>;

// Describes a mosaic series for AddFunctional. The defaults give 2 volumes of 4 slices of 4 x 4
// pixels, that is one image of 8 x 8 per volume. The last three are texts and not numbers, so that
// an element can be left out altogether.
struct Functional {
  int volumes = 2;
  int slices = 4;
  int tile = 4;
  uint16_t bits = 16;
  uint16_t representation = 0;
  std::string tr = "3000";          // empty: left out
  std::string thickness = "3.5";    // empty: left out
  std::string spacing = "4";        // SLICE_SPACING; empty: left out
};

class BvOutputterTest : public ::testing::Test {
 protected:
  void Set(const std::function<void(zel::BvOptions&)>& edit) { testsupport::EditOptions(converter, edit); }
  // Ends in a slash, which Out() relies on when it appends a name. The folders do not exist until
  // a conversion or a test creates them.
  std::string Dir() const { return output.Path().string() + "/DOE^JOHN/4711_12/"; }
  std::string Out(const std::string& name) const { return Dir() + name; }

  void Add(const std::string& name, const DataSet& data) {
    const std::string path = input.File(name);
    testdicom::WriteFile(path, data);
    // A failed ASSERT leaves only this helper and not the test that called it, so later failures
    // of the same test may just follow from this one.
    ASSERT_TRUE(converter.AddFile(path.c_str(), false, &log)) << path;
  }

  // A syngo mosaic series: one file per volume, acquisition numbers 1, 2, ...
  void AddFunctional(const Functional& f, const TileValue& value) {
    // Smallest square grid that holds all slices: 30 slices need 6 x 6 with 6 tiles left over, and
    // 4 slices need 2 x 2.
    int grid = 1;
    while (grid * grid < f.slices) ++grid;
    for (int v = 1; v <= f.volumes; ++v) {
      std::vector<std::vector<uint16_t>> tiles(f.slices, std::vector<uint16_t>(f.tile * f.tile));
      for (int t = 0; t < f.slices; ++t) {
        for (int i = 0; i < f.tile * f.tile; ++i) tiles[t][i] = value(v, t, i);
      }
      testdicom::SyngoMosaic mosaic;
      mosaic.image.instance = v;
      mosaic.image.acquisition = v;
      // Size of the whole mosaic: a grid of 6 with tiles of 64 gives 384 x 384.
      mosaic.image.rows = mosaic.image.columns = static_cast<uint16_t>(grid * f.tile);
      mosaic.image.pixels = testdicom::MakeMosaic(tiles, f.tile, f.tile, grid);
      mosaic.image.pixelSpacing = "3.4375\\3.4375";
      // The image gets a thickness in any case; if none is wanted, the element is removed again
      // further down, once the data set is built.
      mosaic.image.sliceThickness = f.thickness.empty() ? "1" : f.thickness;
      mosaic.image.bitsAllocated = f.bits;
      mosaic.image.pixelRepresentation = f.representation;
      mosaic.imagesInMosaic = std::to_string(f.slices);
      mosaic.matrixText = std::to_string(f.tile) + "p*" + std::to_string(f.tile);
      DataSet data = testdicom::MakeSyngoMosaic(mosaic);
      if (f.thickness.empty()) data.Remove(0x0018, 0x0050);
      if (!f.tr.empty()) data.Text(0x0018, 0x0080, "DS", f.tr);
      if (!f.spacing.empty()) data.Text(0x0018, 0x0088, "DS", f.spacing);
      char name[32];
      // Three digits with leading zeros keep the order of the names equal to the order of the
      // volumes up to 999.
      std::snprintf(name, sizeof name, "f%03d.dcm", v);
      Add(name, data);
    }
  }

  // A plain series of 4 x 4 slices at z = 0, 3, 6, ...; `pixels` per slice.
  void AddAnatomical(const std::vector<std::vector<uint16_t>>& pixels, uint16_t bits = 16) {
    // Each entry of `pixels` is one slice and must hold 16 values. Instance numbers count from 1,
    // positions from 0.
    for (size_t j = 0; j < pixels.size(); ++j) {
      testdicom::MrImage image;
      image.instance = static_cast<int>(j + 1);
      image.position[2] = 3.0 * j;
      image.bitsAllocated = bits;
      image.pixels = pixels[j];
      Add("a" + std::to_string(j) + ".dcm", testdicom::MakeMrImage(image));
    }
  }

  // Odd-length UIDs keep their NUL pad in the registry.
  std::string Uid() const { return converter.GetSeriesList().at(0); }
  // Gives 1 for a converted series and 0 for a refused one, as the tests below expect. Messages go
  // to `log`.
  int Convert() { return testsupport::ConvertSeries(converter, {Uid(), Dir()}, &log); }
  // Takes questions and messages to the given context instead, so `log` sees them only if the
  // context was made with it.
  int Convert(zel::RunContext& answers) { return testsupport::ConvertSeries(converter, {Uid(), Dir()}, answers); }

  // With no UID given it asks for the first series. The list is available before anything is
  // converted.
  std::vector<std::string> FileNames(const std::string& uid = "") {
    std::vector<std::string> names;
    for (const zel::OutputFile& file : converter.GetOutputFiles(uid.empty() ? Uid() : uid)) names.push_back(file.GetFileName());
    return names;
  }

  // Members are destroyed in reverse order, so the converter goes before the folders it reads from
  // and writes to.
  testsupport::TempDir input;
  testsupport::TempDir output;
  zel::Converter converter{"bv"};
  testsupport::Messages log;
};

// The text after column 26 of the line that starts with `key`.
std::string FmrValue(const std::string& text, const std::string& key) {
  // The colon is part of the comparison, so that "TR" cannot match a longer key that begins the
  // same way. Values start at column 26: "NrOfVolumes:" takes 12 characters and 14 spaces follow.
  for (const std::string& line : testsupport::SplitCrLfLines(text)) {
    if (line.compare(0, key.size() + 1, key + ":") == 0) return line.substr(26);
  }
  // A text that no expected value equals, so a missing key shows up plainly in the failure
  // message.
  return "<missing>";
}

TEST_F(BvOutputterTest, FunctionalProjectOf120VolumesSkippingTwo) {
  Functional f;
  f.volumes = 120;
  f.slices = 30;
  f.tile = 64;
  // Tells volume, tile and pixel column apart: t stays below 32 and i % 8 below 8, so no two
  // volumes or tiles share a value. The largest is (120 x 32 + 29) x 8 + 7 = 30959, which fits 16
  // bits with the sign bit clear.
  auto value = [](int v, int t, int i) { return static_cast<uint16_t>((v * 32 + t) * 8 + i % 8); };
  AddFunctional(f, value);
  Set([](zel::BvOptions& options) { options.skipVolumes = 2; });

  std::vector<std::string> expectedList = {std::string(kName) + ".fmr"};
  for (int i = 1; i <= 30; ++i) expectedList.push_back(std::string(kName) + "_" + std::to_string(i) + ".stc");
  // The skipped volumes do not alter the list: one header and one file per slice, numbered from 1.
  EXPECT_EQ(FileNames(), expectedList);

  EXPECT_EQ(Convert(), 1);
  // Derived values: 120 - 2 = 118 volumes, 3000 / 30 = 100 ms between slices, a gap of 4 - 3.5 =
  // 0.5 mm, and a layout of 6 x 6 as the smallest square for 30 slices.
  EXPECT_EQ(ReadFileBytes(Out(std::string(kName) + ".fmr")),
            "FileVersion:              2\r\n"
            "NrOfVolumes:              118\r\n"
            "NrOfSlices:               30\r\n"
            "NrOfSkippedVolumes:       2\r\n"
            "Prefix:                   DOE^JOHN_4711_12_\r\n"
            "TR:                       3000\r\n"
            "InterSliceTime:           100\r\n"
            "TimeResolutionVerified:   1\r\n"
            "ResolutionX:              64\r\n"
            "ResolutionY:              64\r\n"
            "LoadAMRFile:              <none>\r\n"
            "ShowAMRFile:              1\r\n"
            "ImageIndex:               0\r\n"
            "LayoutNColumns:           6\r\n"
            "LayoutNRows:              6\r\n"
            "LayoutZoomLevel:          1\r\n"
            "SegmentSize:              10\r\n"
            "SegmentOffset:            0\r\n"
            "ProtocolVersion:          2\r\n"
            "ProtocolFile:             <none>\r\n"
            "InplaneResolutionX:       3.437500\r\n"
            "InplaneResolutionY:       3.437500\r\n"
            "SliceThickness:           3.500000\r\n"
            "SliceGap:                 0.500000\r\n"
            "VoxelResolutionVerified:  1\r\n");

  // Tiles lie in ascending position; the lowest goes to the highest file number.
  for (int number = 1; number <= 30; ++number) {
    // File 1 holds tile 29 and file 30 holds tile 0.
    const int tile = 30 - number;
    const std::string bytes = ReadFileBytes(Out(std::string(kName) + "_" + std::to_string(number) + ".stc"));
    // 4 bytes of header, then 118 volumes of 64 x 64 values of 2 bytes: 966660 bytes in all.
    ASSERT_EQ(bytes.size(), 4u + 118u * 64 * 64 * 2) << number;
    EXPECT_EQ(Little16(bytes, 0), 64);
    EXPECT_EQ(Little16(bytes, 2), 64);
    size_t offset = 4;
    // The first volume in the file is number 3, as two are skipped. Within a file the volumes
    // follow one another, each a complete 64 x 64 slice.
    for (int v = 3; v <= 120; ++v) {
      for (int i = 0; i < 64 * 64; ++i, offset += 2) {
        // An ASSERT, so that a wrong order stops at the first value; the loops compare over 14
        // million of them.
        ASSERT_EQ(Little16(bytes, offset), value(v, tile, i)) << "file " << number << " volume " << v;
      }
    }
  }
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_EQ(log.Statuses().front(), "Getting image volumes for 1.2.3.4.5");
}

TEST_F(BvOutputterTest, FmrValuesFromTheFirstFile) {
  // Quotients are cut and not rounded: 2000 / 36 = 55.6 gives 55, and a TR of 2500.7 gives 2500
  // and 2500 / 30 = 83. A TR that is missing or no number counts as 0. With 0 slices there is no
  // division and the time between slices is the TR itself.
  const struct {
    int slices;
    std::string tr, thickness;
    // The gap is the spacing of 4 less the thickness: 0.5 for 3.5, and the full 4 when the
    // thickness is missing and counts as 0. A thickness of 4.5 would give -0.5 and is held at 0.
    // The layout is the smallest square: 36 slices fit in 6, 37 need 7.
    const char *layout, *trText, *interSlice, *thicknessText, *gap;
  } cases[] = {
      {36, "2000", "4.5", "6", "2000", "55", "4.500000", "0.000000"},
      {37, "2000", "3.5", "7", "2000", "54", "3.500000", "0.500000"},
      {30, "2500.7", "3.5", "6", "2500", "83", "3.500000", "0.500000"},
      {30, "", "", "6", "0", "0", "0.000000", "4.000000"},
      {30, "fast", "3.5", "6", "0", "0", "3.500000", "0.500000"},
      {0, "3000", "3.5", "0", "3000", "0", "3.500000", "0.500000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.slices) + " slices, TR \"" + c.tr + "\"");
    testsupport::TempDir files;
    testsupport::TempDir out;
    zel::Converter local("bv");
    int grid = 1;
    while (grid * grid < std::max(c.slices, 1)) ++grid;
    for (int v = 1; v <= 2; ++v) {
      testdicom::SyngoMosaic mosaic;
      mosaic.image.instance = mosaic.image.acquisition = v;
      // Tiles of 2 x 2 keep the files small; only the header is examined here.
      mosaic.image.rows = mosaic.image.columns = static_cast<uint16_t>(grid * 2);
      mosaic.image.sliceThickness = c.thickness.empty() ? "1" : c.thickness;
      mosaic.imagesInMosaic = std::to_string(c.slices);
      mosaic.matrixText = "2p*2";
      DataSet data = testdicom::MakeSyngoMosaic(mosaic);
      if (c.thickness.empty()) data.Remove(0x0018, 0x0050);
      if (!c.tr.empty()) data.Text(0x0018, 0x0080, "DS", c.tr);
      data.Text(0x0018, 0x0088, "DS", "4");
      const std::string path = files.File("m" + std::to_string(v) + ".dcm");
      testdicom::WriteFile(path, data);
      local.AddFile(path.c_str(), false);
    }
    // The target is the temporary folder itself, so the header lies directly in it, without the
    // folders that Dir() adds.
    local.ConvertAll({{local.GetSeriesList().at(0), out.Path().string() + "/"}});
    const std::string text = ReadFileBytes(out.File(std::string(kName) + ".fmr"));
    EXPECT_EQ(FmrValue(text, "NrOfSlices"), std::to_string(c.slices));
    EXPECT_EQ(FmrValue(text, "LayoutNColumns"), c.layout);
    EXPECT_EQ(FmrValue(text, "LayoutNRows"), c.layout);
    EXPECT_EQ(FmrValue(text, "TR"), c.trText);
    EXPECT_EQ(FmrValue(text, "InterSliceTime"), c.interSlice);
    EXPECT_EQ(FmrValue(text, "SliceThickness"), c.thicknessText);
    EXPECT_EQ(FmrValue(text, "SliceGap"), c.gap);
    EXPECT_EQ(FmrValue(text, "InplaneResolutionX"), "0.937500");
  }
}

TEST_F(BvOutputterTest, CannotSkipAllVolumes) {
  // The two cases cover skipping more volumes than there are and skipping exactly all of them, and
  // also the singular and plural in the message.
  const struct {
    int volumes, skip;
    const char* error;
  } cases[] = {
      {1, 3, "Series 1.2.3.4.5 has 1 volume. Cannot skip 3. No fmr project created."},
      {2, 2, "Series 1.2.3.4.5 has 2 volumes. Cannot skip 2. No fmr project created."},
  };
  for (const auto& c : cases) {
    testsupport::TempDir files;
    testsupport::TempDir out;
    testsupport::Messages capture;
    zel::Converter local("bv");
    for (int v = 1; v <= c.volumes; ++v) {
      testdicom::SyngoMosaic mosaic;
      mosaic.image.instance = mosaic.image.acquisition = v;
      mosaic.image.rows = mosaic.image.columns = 8;
      mosaic.imagesInMosaic = "4";
      mosaic.matrixText = "4p*4";
      const std::string path = files.File("m" + std::to_string(v) + ".dcm");
      testdicom::WriteFile(path, testdicom::MakeSyngoMosaic(mosaic));
      local.AddFile(path.c_str(), false, &capture);
    }
    testsupport::EditOptions<zel::BvOptions>(local, [&](zel::BvOptions& options) { options.skipVolumes = c.skip; });
    // Points to a folder that does not exist yet, so the check below can tell whether the refusal
    // came before anything was created.
    EXPECT_EQ(testsupport::ConvertSeries(local, {local.GetSeriesList().at(0), out.Path().string() + "/sub/"}, &capture), 0);
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{c.error});
    EXPECT_FALSE(fs::exists(out.Path() / "sub"));
  }
}

TEST_F(BvOutputterTest, EightAndSixteenBitValuesWidenedToInt16WithOneWarning) {
  // The stored byte 200 is -56 when read as signed, and -56 in 16 bits is 0xFFC8. 0xFF38 is -200
  // as a short and 60000 exceeds the range of a short; both must keep their bits.
  const struct {
    uint16_t bits, representation;
    uint16_t stored, written;
    // Signed 16 bit data is warned about too, although its values are unchanged; of these four
    // types only unsigned 16 bit passes without a message.
    bool warned;
  } cases[] = {
      {8, 0, 200, 200, true},        // unsigned char: zeros in front
      {8, 1, 200, 0xFFC8, true},     // signed char: the sign in front
      {16, 1, 0xFF38, 0xFF38, true},  // short: unchanged
      {16, 0, 60000, 60000, false},  // unsigned short: bit for bit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, representation " + std::to_string(c.representation));
    testsupport::TempDir files;
    testsupport::TempDir out;
    testsupport::Messages capture;
    zel::Converter local("bv");
    // Three volumes, so that a warning given per volume would appear three times and not once.
    for (int v = 1; v <= 3; ++v) {
      testdicom::SyngoMosaic mosaic;
      mosaic.image.instance = mosaic.image.acquisition = v;
      mosaic.image.rows = mosaic.image.columns = 4;
      mosaic.image.bitsAllocated = c.bits;
      mosaic.image.pixelRepresentation = c.representation;
      mosaic.image.pixels = std::vector<uint16_t>(16, c.stored);
      mosaic.imagesInMosaic = "4";
      mosaic.matrixText = "2p*2";
      const std::string path = files.File("m" + std::to_string(v) + ".dcm");
      testdicom::WriteFile(path, testdicom::MakeSyngoMosaic(mosaic));
      local.AddFile(path.c_str(), false, &capture);
    }
    // The messages returned by ConvertAll join those collected while adding files, so the
    // comparison below covers both steps.
    capture.Add(local.ConvertAll({{local.GetSeriesList().at(0), out.Path().string() + "/"}}));
    const std::vector<std::string> warnings = c.warned ? std::vector<std::string>{"Warning: data isn't 16 bit."}
                                                       : std::vector<std::string>{};
    EXPECT_EQ(capture.Errors(), warnings);
    for (int number = 1; number <= 4; ++number) {
      const std::string bytes = ReadFileBytes(out.File(std::string(kName) + "_" + std::to_string(number) + ".stc"));
      // 4 bytes of header and 3 volumes of 2 x 2 values of 2 bytes make 28. The size is checked
      // first because the loop runs to the end of whatever was read.
      ASSERT_EQ(bytes.size(), 4u + 3 * 2 * 2 * 2);
      for (size_t offset = 4; offset < bytes.size(); offset += 2) ASSERT_EQ(Little16(bytes, offset), c.written);
    }
  }
}

TEST_F(BvOutputterTest, AnatomicalCubesWithScaling) {
  // Largest 1000, smallest 0: half 500, scale the float nearest to 0.51.
  std::vector<std::vector<uint16_t>> pixels(3, std::vector<uint16_t>(16, 0));
  // The values are chosen around the half of 500: 500 and 501 lie on either side of the point
  // where the scale reaches 255, 1000 is well beyond it, and 7 is small but still above zero when
  // scaled.
  pixels[0] = {0, 250, 500, 501, 1000, 999, 100, 0, 0, 0, 0, 0, 0, 0, 0, 7};
  pixels[2][5] = 300;
  AddAnatomical(pixels);
  // Adds the .v16 file, which holds the values unscaled.
  Set([](zel::BvOptions& options) { options.saveV16 = true; });
  EXPECT_EQ(FileNames(), (std::vector<std::string>{std::string(kName) + ".vmr", std::string(kName) + ".v16"}));
  EXPECT_EQ(Convert(), 1);

  const std::string vmr = ReadFileBytes(Out(std::string(kName) + ".vmr"));
  const std::string v16 = ReadFileBytes(Out(std::string(kName) + ".v16"));
  // Both cubes begin with three 16 bit sizes, 6 bytes. The .vmr then has one byte per cell and the
  // .v16 two.
  ASSERT_EQ(vmr.size(), 6u + 256u * 256 * 256);
  ASSERT_EQ(v16.size(), 6u + 2u * 256 * 256 * 256);
  for (size_t offset : {0, 2, 4}) {
    EXPECT_EQ(Little16(vmr, offset), 256);
    EXPECT_EQ(Little16(v16, offset), 256);
  }
  // 4 columns, 4 rows, 3 slices: planes 126.., positions 126.., lines 129 down.
  auto cell = [](int j, int r, int c) { return 6 + 65536 * (126 + c) + 256 * (129 - j) + 126 + r; };
  auto vmrAt = [&](int j, int r, int c) { return static_cast<unsigned char>(vmr[cell(j, r, c)]); };
  // Only the cells are twice as wide, not the header, so its 6 bytes are taken off before doubling
  // and put back after.
  auto v16At = [&](int j, int r, int c) { return Little16(v16, 6 + 2 * (cell(j, r, c) - 6)); };
  EXPECT_EQ(vmrAt(0, 0, 0), 0);
  // 250 x 0.51 = 127.5 is cut to 127.
  EXPECT_EQ(vmrAt(0, 0, 1), 127);
  // The float nearest to 0.51 lies just below it, so 500 times the scale stays just under 255 and
  // is cut to 254. In the same way 100 gives 50 and 300 gives 152.
  EXPECT_EQ(vmrAt(0, 0, 2), 254);
  EXPECT_EQ(vmrAt(0, 0, 3), 255);
  // 1000 x 0.51 = 510 does not fit a byte and is held at 255.
  EXPECT_EQ(vmrAt(0, 1, 0), 255);
  EXPECT_EQ(vmrAt(0, 1, 2), 50);
  EXPECT_EQ(vmrAt(2, 1, 1), 152);
  EXPECT_EQ(v16At(0, 0, 2), 500);
  EXPECT_EQ(v16At(0, 3, 3), 7);
  EXPECT_EQ(v16At(2, 1, 1), 300);
  size_t filled = 0;
  // Seven nonzero values in the first slice and one in the third make 8; even 7 x 0.51 = 3.57
  // stays above zero. A higher count would mean that something was written outside the image.
  for (size_t i = 6; i < vmr.size(); ++i) filled += vmr[i] != 0;
  EXPECT_EQ(filled, 8u);
  std::vector<std::string> statuses;
  // Progress lines of the reader are left out, so the order of the remaining ones can be compared
  // exactly.
  for (const std::string& status : log.Statuses()) {
    if (status.rfind("Reading series", 0) != 0) statuses.push_back(status);
  }
  EXPECT_EQ(statuses, (std::vector<std::string>{"Getting image volumes for 1.2.3.4.5",
                                               "Calculating scaling factor...", "Converting data...."}));
}

TEST_F(BvOutputterTest, OutputListsFollowTheKindOfSeriesAndSaveV16) {
  AddAnatomical({std::vector<uint16_t>(16, 1)});
  EXPECT_EQ(FileNames(), std::vector<std::string>{std::string(kName) + ".vmr"});
  Convert();
  EXPECT_TRUE(fs::exists(Out(std::string(kName) + ".vmr")));
  EXPECT_FALSE(fs::exists(Out(std::string(kName) + ".v16")));
  // An unknown series gives an empty list and no error.
  EXPECT_TRUE(FileNames("1.2.3.unknown").empty());

  zel::Converter functional("bv");
  testdicom::SyngoMosaic mosaic;
  mosaic.image.seriesUid = "1.2.3.9";
  mosaic.image.rows = mosaic.image.columns = 4;
  // Three images in a 2 x 2 grid leave one tile empty, and no slice file may be listed for it.
  mosaic.imagesInMosaic = "3";
  mosaic.matrixText = "2p*2";
  const std::string path = input.File("mosaic.dcm");
  testdicom::WriteFile(path, testdicom::MakeSyngoMosaic(mosaic));
  functional.AddFile(path.c_str(), false);
  // saveV16 concerns only plain series: the list of a mosaic series must stay the same with it
  // set.
  testsupport::EditOptions<zel::BvOptions>(functional, [](zel::BvOptions& options) { options.saveV16 = true; });
  std::vector<std::string> names;
  for (const zel::OutputFile& file : functional.GetOutputFiles(functional.GetSeriesList().at(0))) names.push_back(file.GetFileName());
  EXPECT_EQ(names, (std::vector<std::string>{std::string(kName) + ".fmr", std::string(kName) + "_1.stc",
                                             std::string(kName) + "_2.stc", std::string(kName) + "_3.stc"}));
}

TEST_F(BvOutputterTest, RefusedFmrStillWritesTheSliceFiles) {
  AddFunctional(Functional(), [](int v, int t, int) { return static_cast<uint16_t>(10 * v + t); });
  // The folder has to exist before the old header can be put there.
  fs::create_directories(Dir());
  testdicom::WriteFile(Out(std::string(kName) + ".fmr"), std::string("old"));
  // The first question is answered with No, later ones with Yes.
  testsupport::ScriptedContext answers({zel::OverwriteAnswer::No}, zel::OverwriteAnswer::Yes);
  EXPECT_EQ(Convert(answers), 1);
  // Only the header exists beforehand, so it is the one file asked about. Refusing it neither
  // stops the series nor changes the result of 1.
  EXPECT_EQ(answers.Asked(), std::vector<std::string>{Out(std::string(kName) + ".fmr")});
  EXPECT_EQ(ReadFileBytes(Out(std::string(kName) + ".fmr")), "old");
  for (int number = 1; number <= 4; ++number) {
    EXPECT_TRUE(fs::exists(Out(std::string(kName) + "_" + std::to_string(number) + ".stc"))) << number;
  }
}

TEST_F(BvOutputterTest, FailuresToCreateOrWriteAreReported) {
  AddFunctional(Functional(), [](int, int, int) { return 1; });
  // This also creates the folder above it, which the link on the next line needs.
  fs::create_directories(Out(std::string(kName) + ".fmr"));  // a directory where the file would go
  // /dev/full opens like a normal file but fails each write for lack of space. That separates the
  // two messages: the header cannot be created, the slice file can be created but not written.
  fs::create_symlink("/dev/full", Out(std::string(kName) + "_2.stc"));
  // Both paths exist already, so the answer Yes is needed to get as far as the failure. The log is
  // passed on to collect the errors.
  testsupport::ScriptedContext answers({}, zel::OverwriteAnswer::Yes, &log);
  EXPECT_EQ(Convert(answers), 1);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Cannot create file " + Out(kName) + ".fmr",
                                                   "Cannot write file " + Out(std::string(kName) + "_2.stc")}));
  // The files on both sides of the failing one must be there: one failure does not end the loop
  // over the slices.
  EXPECT_TRUE(fs::exists(Out(std::string(kName) + "_1.stc")));
  EXPECT_TRUE(fs::exists(Out(std::string(kName) + "_4.stc")));
}

TEST_F(BvOutputterTest, AFullDiskIsReportedForTheCube) {
  AddAnatomical({std::vector<uint16_t>(16, 1)});
  fs::create_directories(Dir());
  // Leads the cube to a device on which each write fails, as if the disk were full.
  fs::create_symlink("/dev/full", Out(std::string(kName) + ".vmr"));
  testsupport::ScriptedContext answers({}, zel::OverwriteAnswer::Yes, &log);
  Convert(answers);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Cannot write file " + Out(std::string(kName) + ".vmr")});
}

TEST_F(BvOutputterTest, RefusedSeries) {
  testdicom::MrImage image;
  DataSet data = testdicom::MakeMrImage(image);
  // Takes out BITS_ALLOCATED. The file can still be added; the series is refused only when it is
  // converted.
  data.Remove(0x0028, 0x0100);
  Add("nobits.dcm", data);
  // The empty text is what ends up behind "for" in the status message. This call gives 0 without
  // an error of its own, as the error list below holds just the one from the second call.
  EXPECT_EQ(testsupport::ConvertSeriesAs(converter, "", Uid(), Dir(), &log), 0);
  EXPECT_EQ(log.Statuses(), std::vector<std::string>{"Getting image volumes for "});
  EXPECT_EQ(Convert(), 0);
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>{"Cannot convert series 1.2.3.4.5: BITS_ALLOCATED is missing or not a number"});
  // Neither refused call may leave an empty folder behind.
  EXPECT_FALSE(fs::exists(Dir()));
}

}  // namespace
