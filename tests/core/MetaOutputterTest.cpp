/*
 * Runs whole conversions with the "meta" format and checks the headers, raw files and messages
 * that come out. A test writes DICOM files to a temporary directory, adds them to a converter, may
 * edit the options, and converts; then it reads the results back from disk. With default options a
 * volume becomes a .mhd and a .raw in the output directory; with headerOnly a header is written
 * beside the input files and lists them instead. Uid() takes the converter's first series, so a
 * file must be added before a series can be named or converted.
 */
#include "output/meta/MetaOutputter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "output/BuiltInFormats.h"
#include "convert/Converter.h"
#include "support/DicomWriter.h"
#include "support/FileBytes.h"
#include "support/Messages.h"
#include "support/MosaicImage.h"
#include "support/ScriptedContext.h"
#include "support/TempDir.h"
#include "support/WriterOptions.h"

namespace {

namespace fs = std::filesystem;
using testdicom::DataSet;
using testsupport::ReadFileBytes;
using testsupport::SplitCrLfLines;


// Holds one converter with its input and output directories and the log that collects its
// messages. The directories are declared before the converter, so they are destroyed after it.
class MetaOutputterTest : public ::testing::Test {
 protected:
  void Set(const std::function<void(zel::MetaOptions&)>& edit) { testsupport::EditOptions(converter, edit); }
  // The "S" directory is not created here: the conversion makes it, which lets a header-only test
  // check that it stays absent.
  std::string Dir() const { return output.Path().string() + "/S/"; }

  std::string Add(const std::string& name, const DataSet& data, const testdicom::FileOptions& options = {}) {
    const std::string path = input.File(name);
    // A name may carry a directory, as "D/im0.dcm" does, and that directory has to exist before
    // the file is written.
    fs::create_directories(fs::path(path).parent_path());
    testdicom::WriteFile(path, data, options);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void. A rejected file is reported with its path and the test goes on.
    EXPECT_TRUE(converter.AddFile(path.c_str(), false, &log)) << path;
    return path;
  }

  // Slice z of acquisition `acquisition`: 64 x 64, values z * 100 + acquisition + (i % 50).
  static testdicom::MrImage Slice(int acquisition, int z) {
    testdicom::MrImage image;
    image.acquisition = acquisition;
    // Unique as long as z stays below 100: acquisition 2, slice 5 gives 205.
    image.instance = acquisition * 100 + z;
    image.rows = image.columns = 64;
    image.position[2] = 4.0 * z;
    image.pixelSpacing = "3.4375\\3.4375";
    image.pixels.resize(64 * 64);
    // The value depends on slice and acquisition, so a swapped slice or volume changes the raw
    // bytes. The largest one in use is 29 * 100 + 2 + 49 = 2951, well within 16 bits.
    for (int i = 0; i < 64 * 64; ++i) image.pixels[i] = static_cast<uint16_t>(z * 100 + acquisition + i % 50);
    return image;
  }

  // Two acquisitions of 30 slices; file names run against the positions.
  void AddTwoVolumes() {
    for (int acquisition = 1; acquisition <= 2; ++acquisition) {
      for (int z = 0; z < 30; ++z) {
        // Slice 0 is named a1_99 and slice 29 a1_70. The numbers keep two digits, so sorting by
        // name gives the slices backwards and cannot pass for sorting by position.
        Add("a" + std::to_string(acquisition) + "_" + std::to_string(99 - z) + ".dcm",
            testdicom::MakeMrImage(Slice(acquisition, z)));
      }
    }
  }

  // Asks the converter which files the series would produce; nothing needs to be converted first.
  std::vector<std::string> FileNames() {
    std::vector<std::string> names;
    for (const zel::OutputFile& file : converter.GetOutputFiles(Uid())) names.push_back(file.GetFileName());
    return names;
  }

  // Reads a header back as lines without their ends. A line that does not end in CR LF fails the
  // test here, so callers compare content alone.
  std::vector<std::string> Lines(const std::string& path) {
    bool clean = false;
    std::vector<std::string> lines = SplitCrLfLines(ReadFileBytes(path), &clean);
    EXPECT_TRUE(clean) << path << ": every line ends in CR LF";
    return lines;
  }

  // Odd-length UIDs keep their NUL pad in the registry.
  std::string Uid() const { return converter.GetSeriesList().at(0); }
  // The result counts converted series, not volumes or files: a series of two volumes gives 1, a
  // refused one 0.
  int Convert() { return testsupport::ConvertSeries(converter, {Uid(), Dir()}, &log); }
  int Convert(zel::RunContext& answers) { return testsupport::ConvertSeries(converter, {Uid(), Dir()}, answers); }

  testsupport::TempDir input;
  testsupport::TempDir output;
  zel::Converter converter{"meta"};
  testsupport::Messages log;
};

// Slices are split into volumes by acquisition number, and each volume gets its own numbered
// header and raw file. Spacing along z is 4, the distance between the slice positions set in
// Slice().
TEST_F(MetaOutputterTest, TwoVolumesByAcquisitionNumber) {
  AddTwoVolumes();
  converter.SetOutputName(Uid(), "S");
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"S_1.mhd", "S_1.raw", "S_2.mhd", "S_2.raw"}));
  EXPECT_EQ(Convert(), 1);
  EXPECT_EQ(log.Statuses().front(), "Converting series 1.2.3.4.5");

  for (int acquisition = 1; acquisition <= 2; ++acquisition) {
    const std::string base = Dir() + "S_" + std::to_string(acquisition);
    EXPECT_EQ(Lines(base + ".mhd"),
              (std::vector<std::string>{"NDims = 3", "DimSize = 64 64 30", "ElementSpacing = 3.4375 3.4375 4",
                                        "Position = 0 0 0", "ElementByteOrderMSB = 0", "ElementType = MET_USHORT",
                                        "HeaderSize = -1",
                                        "ElementDataFile = S_" + std::to_string(acquisition) + ".raw"}));
    // Slices in ascending position, values as stored, little-endian.
    std::string expected;
    // Rebuilds the pixel data from the same generator that made the input, walking z upwards
    // whatever the files are called.
    for (int z = 0; z < 30; ++z) {
      for (uint16_t value : Slice(acquisition, z).pixels) testdicom::PutU16(expected, value);
    }
    const std::string raw = ReadFileBytes(base + ".raw");
    EXPECT_EQ(raw.size(), 64u * 64 * 30 * 2);
    // Compared inside EXPECT_TRUE so that a mismatch names the file instead of printing two
    // strings of 245760 bytes.
    EXPECT_TRUE(raw == expected) << base << ".raw";
  }
  EXPECT_TRUE(log.Errors().empty());
}

// Requested fields are written in the order of extraFields, after the seven fixed lines. A field
// the file has no value for keeps its line with nothing after the equals sign, as ECHO_TIME does
// here.
TEST_F(MetaOutputterTest, ExtraFieldsStandBeforeTheDataFileInOrder) {
  testdicom::MrImage image;
  // The description holds a line break followed by text that looks like a header line of its own.
  // CR and LF each become a space, hence the two spaces in the expected line.
  image.seriesDescription = "Head\r\nElementDataFile = /etc/passwd";
  DataSet data = testdicom::MakeMrImage(image);
  data.Text(0x0018, 0x0080, "DS", "3000");
  Add("one.dcm", data);
  Set([](zel::MetaOptions& options) {
    options.extraFields = {"REPETITION_TIME", "SLICE_THICKNESS", "ECHO_TIME", "SERIES_DESCRIPTION"};
  });
  converter.SetOutputName(Uid(), "S");
  Convert();
  const std::vector<std::string> lines = Lines(Dir() + "S.mhd");
  // Seven fixed lines, four extra fields and the data file line.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[6], "HeaderSize = -1");
  EXPECT_EQ(lines[7], "REPETITION_TIME = 3000");
  EXPECT_EQ(lines[8], "SLICE_THICKNESS = 3");
  EXPECT_EQ(lines[9], "ECHO_TIME = ");
  // A value cannot end its line early: the header keeps one data file line.
  EXPECT_EQ(lines[10], "SERIES_DESCRIPTION = Head  ElementDataFile = /etc/passwd");
  EXPECT_EQ(lines[11], "ElementDataFile = S.raw");
}

// No output name is set, so the name is built from the file's own data, patient name first. The
// line feed in it becomes an underscore, both in the file names on disk and in the header that
// refers to them.
TEST_F(MetaOutputterTest, ALineBreakInTheOutputNameCannotSplitTheDataFileLine) {
  testdicom::MrImage image;
  image.patientName = "DOE\nJOHN";
  Add("one.dcm", testdicom::MakeMrImage(image));
  Convert();
  const std::vector<std::string> lines = Lines(Dir() + "DOE_JOHN_4711_12.mhd");
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[7], "ElementDataFile = DOE_JOHN_4711_12.raw");
  EXPECT_TRUE(fs::exists(Dir() + "DOE_JOHN_4711_12.raw"));
}

// An 8-bit pixel takes one byte and the signedness picks MET_CHAR or MET_UCHAR. Pixels of 12 bits
// are stored in two bytes like those of 16, so 16 pixels give 32 bytes.
TEST_F(MetaOutputterTest, ElementTypeAndBytesFollowThePixelType) {
  const struct {
    uint16_t bits, representation;
    const char* type;
    size_t bytes;
  } cases[] = {{8, 0, "ElementType = MET_UCHAR", 16},
               {8, 1, "ElementType = MET_CHAR", 16},
               {16, 1, "ElementType = MET_SHORT", 32},
               {16, 0, "ElementType = MET_USHORT", 32},
               {12, 0, "ElementType = MET_USHORT", 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    testsupport::TempDir files;
    testsupport::TempDir out;
    // A converter of its own for each case keeps the files of one pixel type out of the series of
    // the next.
    zel::Converter local("meta");
    testdicom::MrImage image;
    image.bitsAllocated = c.bits;
    image.pixelRepresentation = c.representation;
    image.pixels = {1, 2, 3, 200, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    testdicom::WriteFile(files.File("one.dcm"), testdicom::MakeMrImage(image));
    local.AddFile(files.File("one.dcm").c_str(), false);
    local.SetOutputName(local.GetSeriesList().at(0), "S");
    local.ConvertAll({{local.GetSeriesList().at(0), out.Path().string() + "/"}});
    const std::vector<std::string> lines = SplitCrLfLines(ReadFileBytes(out.File("S.mhd")));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[5], c.type);
    const std::string raw = ReadFileBytes(out.File("S.raw"));
    EXPECT_EQ(raw.size(), c.bytes);
    // The value 200 is pixel 3. It sits at byte 3 with one byte per pixel, and at byte 6 with two,
    // where little-endian order puts the low byte first. The cast keeps a signed char from turning
    // 200 into -56.
    EXPECT_EQ(static_cast<unsigned char>(raw.at(c.bytes == 16 ? 3 : 6)), 200);
  }
}

TEST_F(MetaOutputterTest, HeaderOnlyListsTheFilesByPositionInTheirDirectory) {
  // 30 slices whose names do not follow their positions.
  std::vector<std::string> byPosition(30);
  for (int n = 0; n < 30; ++n) {
    // 7 and 30 share no factor, so n * 7 % 30 reaches each z from 0 to 29 exactly once: n = 1
    // gives 7, n = 5 gives 5.
    const int z = (n * 7) % 30;
    testdicom::MrImage image = Slice(1, z);
    image.orientation[4] = -1;  // normal (0, 0, -1): ascending position is descending z
    const std::string name = "im" + std::to_string(n) + ".dcm";
    Add("D/" + name, testdicom::MakeMrImage(image));
    // The slice with the highest z comes first along the reversed normal. With n = 1, z is 7 and
    // im1.dcm lands at index 22.
    byPosition[29 - z] = name;
  }
  Set([](zel::MetaOptions& options) {
    options.headerOnly = true;
    options.extraFields = {"SERIES_NUMBER"};
  });
  converter.SetOutputName(Uid(), "S");
  // The announced files leave out S.raw, since the pixel data stay in the DICOM files.
  EXPECT_EQ(FileNames(), std::vector<std::string>{"S.mhd"});
  EXPECT_EQ(Convert(), 1);

  std::vector<std::string> expected = {"NDims = 3",          "DimSize = 64 64 30",   "ElementSpacing = 3.4375 3.4375 3",
                                       "Position = 0 0 0",   "ElementByteOrderMSB = 0", "ElementType = MET_USHORT",
                                       "HeaderSize = -1",    "SERIES_NUMBER = 12",   "ElementDataFile = LIST"};
  // The listed names follow the LIST line directly, one per line and without a directory, because
  // the header lies in the same directory as the files.
  expected.insert(expected.end(), byPosition.begin(), byPosition.end());
  EXPECT_EQ(Lines(input.File("D/S.mhd")), expected);
  // The output directory passed to the conversion is not even created in this mode.
  EXPECT_FALSE(fs::exists(Dir()));
  EXPECT_TRUE(log.Errors().empty());
}

// HeaderSize -1 tells a MetaImage reader that the pixel data end where the file ends. Eight
// trailing bytes make that untrue, so the header has to state the offset of the pixel data
// instead.
TEST_F(MetaOutputterTest, HeaderOnlyHeaderSizeWhenFilesCarryTrailingBytes) {
  testdicom::FileOptions trailing;
  trailing.trailing = "TRAILING";
  std::string first;
  for (int z = 0; z < 3; ++z) {
    testdicom::MrImage image = Slice(1, z);
    const std::string path = Add("t" + std::to_string(z) + ".dcm", testdicom::MakeMrImage(image), trailing);
    if (z == 0) first = path;
  }
  Set([](zel::MetaOptions& options) { options.headerOnly = true; });
  converter.SetOutputName(Uid(), "S");
  Convert();
  // The pixel data are the last element: its value starts 64 * 64 * 2 bytes before the trailing ones.
  const size_t offset = ReadFileBytes(first).size() - trailing.trailing.size() - 64 * 64 * 2;
  const std::vector<std::string> lines = Lines(input.File("S.mhd"));
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[6], "HeaderSize = " + std::to_string(offset));
}

// A file without a position cannot be ordered among the others, so it leaves their volume and gets
// a header of its own. The three placed files are sorted by z, 0, 4, 8, which reverses their name
// and instance order.
TEST_F(MetaOutputterTest, HeaderOnlyAFileWithoutPositionIsAVolumeOfItsOwn) {
  const struct {
    const char* name;
    bool placed;
    double z;
  } files[] = {{"a.dcm", true, 8}, {"b.dcm", false, 0}, {"c.dcm", true, 4}, {"e.dcm", true, 0}};
  int instance = 1;
  for (const auto& f : files) {
    testdicom::MrImage image;
    image.instance = instance++;
    image.position[2] = f.z;
    DataSet data = testdicom::MakeMrImage(image);
    // Image Position (Patient); the element is taken out altogether, not left empty.
    if (!f.placed) data.Remove(0x0020, 0x0032);
    Add(f.name, data);
  }
  Set([](zel::MetaOptions& options) { options.headerOnly = true; });
  converter.SetOutputName(Uid(), "S");
  Convert();
  const std::vector<std::string> placed = Lines(input.File("S_t1.mhd"));
  // Eight lines up to and including ElementDataFile, then one line per listed file.
  ASSERT_EQ(placed.size(), 11u);
  EXPECT_EQ(placed[1], "DimSize = 4 4 3");
  EXPECT_EQ(std::vector<std::string>(placed.begin() + 8, placed.end()),
            (std::vector<std::string>{"e.dcm", "c.dcm", "a.dcm"}));
  const std::vector<std::string> unplaced = Lines(input.File("S_t2.mhd"));
  ASSERT_EQ(unplaced.size(), 9u);
  EXPECT_EQ(unplaced[8], "b.dcm");
}

TEST(MetaOutputterHeaderOnly, WithoutAUsableOrientationEveryFileIsAVolume) {
  // No orientation at all, and one whose slice normal overflows to infinity: the files share
  // one position (or have none), so each is a volume of its own, in instance order.
  for (bool absent : {true, false}) {
    SCOPED_TRACE(absent ? "absent" : "overflowing");
    testsupport::TempDir files;
    zel::Converter converter("meta");
    for (const char* name : {"c.dcm", "a.dcm", "b.dcm"}) {
      testdicom::MrImage image;
      // The character codes 97 to 99 serve as instance numbers, so instance order is a, b, c while
      // the files are added c, a, b.
      image.instance = name[0];
      // Positions run against the instance numbers: a is at 2, b at 1 and c at 0. Sorting by
      // position would list the volumes the other way round.
      image.position[2] = 'c' - name[0];
      // The normal's z component is a product of these two, 1e60, far beyond the largest float of
      // about 3.4e38.
      image.orientation[0] = image.orientation[4] = 1e30;
      DataSet data = testdicom::MakeMrImage(image);
      if (absent) data.Remove(0x0020, 0x0037);
      testdicom::WriteFile(files.File(name), data);
      converter.AddFile(files.File(name).c_str(), false);
    }
    const std::string uid = converter.GetSeriesList().at(0);
    testsupport::EditOptions<zel::MetaOptions>(converter, [](zel::MetaOptions& options) { options.headerOnly = true; });
    converter.SetOutputName(uid, "S");
    // A target directory must be passed, but the headers are looked for beside the inputs, where
    // header-only mode puts them.
    converter.ConvertAll({{uid, files.File("unused/")}});
    int k = 1;
    for (const char* listed : {"a.dcm", "b.dcm", "c.dcm"}) {
      // The volumes are numbered from 1 with the suffix _t, so S_t1.mhd must list a.dcm.
      const std::vector<std::string> lines =
          SplitCrLfLines(ReadFileBytes(files.File("S_t" + std::to_string(k++) + ".mhd")));
      ASSERT_EQ(lines.size(), 9u);
      EXPECT_EQ(lines[8], listed);
    }
  }
}

// The third dimension has to come from the volume's own list. A size taken from the whole series
// would be 5 in both headers.
TEST_F(MetaOutputterTest, HeaderOnlySizeOfEachVolumeIsTheNumberOfFilesItLists) {
  // Echo 1 at three positions, echo 2 at two: five files, two volumes.
  const struct {
    int echo, z;
  } files[] = {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}};
  for (const auto& f : files) {
    testdicom::MrImage image;
    image.echo = f.echo;
    image.instance = 10 * f.echo + f.z;
    // Echo 2 repeats the positions 0 and 5 of echo 1, so position alone could not keep the two
    // volumes apart.
    image.position[2] = 5.0 * f.z;
    Add("e" + std::to_string(f.echo) + "_" + std::to_string(f.z) + ".dcm", testdicom::MakeMrImage(image));
  }
  Set([](zel::MetaOptions& options) { options.headerOnly = true; });
  converter.SetOutputName(Uid(), "S");
  Convert();
  EXPECT_EQ(Lines(input.File("S_1.mhd")).at(1), "DimSize = 4 4 3");
  EXPECT_EQ(Lines(input.File("S_2.mhd")).at(1), "DimSize = 4 4 2");
}

// Each header goes to the directory of the files it lists, and the volume number stays in its name
// even though the directories already differ.
TEST_F(MetaOutputterTest, HeaderOnlyOneHeaderPerVolumeInItsDirectory) {
  for (int acquisition = 1; acquisition <= 2; ++acquisition) {
    for (int z = 0; z < 2; ++z) {
      Add("run" + std::to_string(acquisition) + "/s" + std::to_string(z) + ".dcm",
          testdicom::MakeMrImage(Slice(acquisition, z)));
    }
  }
  Set([](zel::MetaOptions& options) { options.headerOnly = true; });
  converter.SetOutputName(Uid(), "S");
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"S_1.mhd", "S_2.mhd"}));
  Convert();
  for (int acquisition = 1; acquisition <= 2; ++acquisition) {
    const std::string header = input.File("run" + std::to_string(acquisition) + "/S_" + std::to_string(acquisition) + ".mhd");
    const std::vector<std::string> lines = Lines(header);
    ASSERT_EQ(lines.size(), 10u) << header;
    EXPECT_EQ(lines[8], "s0.dcm");
    EXPECT_EQ(lines[9], "s1.dcm");
  }
  EXPECT_FALSE(fs::exists(input.File("S_1.mhd")));
}

// Names in the list are relative to the header's directory. Files beside it appear bare and the
// others with a ../a/ prefix, which also tells the two s0.dcm files apart.
TEST_F(MetaOutputterTest, HeaderOnlyVolumeInTwoDirectoriesNamesEachFileFromTheHeader) {
  // One volume of three slices, two in "a" and one in "b"; both directories hold an s0.dcm.
  Add("a/s0.dcm", testdicom::MakeMrImage(Slice(1, 2)));
  Add("a/s1.dcm", testdicom::MakeMrImage(Slice(1, 0)));
  Add("b/s0.dcm", testdicom::MakeMrImage(Slice(1, 1)));
  Set([](zel::MetaOptions& options) { options.headerOnly = true; });
  converter.SetOutputName(Uid(), "S");
  Convert();
  // The header lies beside the volume's last file.
  EXPECT_FALSE(fs::exists(input.File("a/S.mhd")));
  const std::vector<std::string> lines = Lines(input.File("b/S.mhd"));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[1], "DimSize = 64 64 3");
  // By position: a/s1.dcm at 0, b/s0.dcm at 4, a/s0.dcm at 8.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.end()),
            (std::vector<std::string>{"../a/s1.dcm", "s0.dcm", "../a/s0.dcm"}));
}

// One mosaic file holds several slices, so a list with one name per slice cannot be made from it.
// The series is refused as a whole, with a message and a count of 0.
TEST_F(MetaOutputterTest, HeaderOnlyRefusesAMosaicSeries) {
  testdicom::SyngoMosaic mosaic;
  mosaic.image.rows = mosaic.image.columns = 4;
  mosaic.imagesInMosaic = "4";
  mosaic.matrixText = "2p*2";
  Add("mosaic.dcm", testdicom::MakeSyngoMosaic(mosaic));
  Set([](zel::MetaOptions& options) { options.headerOnly = true; });
  EXPECT_EQ(Convert(), 0);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{
                              "Series 1.2.3.4.5 is a mosaic: a header that lists its files cannot describe its "
                              "slices. No MetaImage header written."});
  // The input directory still holds just mosaic.dcm, so no header was left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(input.Path()), fs::directory_iterator()), 1);
}

// One ElementByteOrderMSB describes every file a header lists: a series of both byte orders
// is refused, one of big-endian files alone says so.
TEST(MetaOutputterHeaderOnly, ByteOrderOfTheListedFiles) {
  using testdicom::Syntax;
  // Both mixed orders are tried, because a check that looked at one file alone could pass one of
  // them.
  const struct {
    const char* name;
    Syntax first, second;
    bool refused;
  } cases[] = {
      {"little, then big", Syntax::ExplicitLittle, Syntax::ExplicitBig, true},
      {"big, then little", Syntax::ExplicitBig, Syntax::ExplicitLittle, true},
      {"big alone", Syntax::ExplicitBig, Syntax::ExplicitBig, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir files;
    zel::Converter converter("meta");
    testsupport::Messages log;
    int z = 0;
    for (Syntax syntax : {c.first, c.second}) {
      testdicom::MrImage image;
      image.instance = z + 1;
      image.position[2] = 3.0 * z;
      testdicom::FileOptions options;
      options.syntax = syntax;
      // z advances here, after the instance number and position of this file were taken from it.
      const std::string path = files.File("s" + std::to_string(z++) + ".dcm");
      testdicom::WriteFile(path, testdicom::MakeMrImage(image), options);
      ASSERT_TRUE(converter.AddFile(path.c_str(), false, &log));
    }
    const std::string uid = converter.GetSeriesList().at(0);
    testsupport::EditOptions<zel::MetaOptions>(converter, [](zel::MetaOptions& options) { options.headerOnly = true; });
    converter.SetOutputName(uid, "S");
    testsupport::ConvertSeries(converter, {uid, files.File("unused/")}, &log);
    if (c.refused) {
      EXPECT_EQ(log.Errors(), std::vector<std::string>{
                                  "Series 1.2.3.4.5 holds files of both byte orders: a header that lists its files "
                                  "cannot describe them. No MetaImage header written."});
      EXPECT_FALSE(fs::exists(files.File("S.mhd")));
    } else {
      // A series that is big-endian throughout is accepted without a message, and its header sets
      // the byte order flag to 1.
      EXPECT_EQ(log.Errors(), std::vector<std::string>{});
      const std::vector<std::string> lines = SplitCrLfLines(ReadFileBytes(files.File("S.mhd")));
      EXPECT_NE(std::find(lines.begin(), lines.end(), "ElementByteOrderMSB = 1"), lines.end());
    }
  }
}

// The list holds one name per line, so a name with a line feed would read as two files. No header
// is written, and the message gives the full path.
TEST_F(MetaOutputterTest, HeaderOnlyRefusesANameThatWouldBreakTheList) {
  const std::string path = Add("bad\nname.dcm", testdicom::MakeMrImage(testdicom::MrImage()));
  Set([](zel::MetaOptions& options) { options.headerOnly = true; });
  converter.SetOutputName(Uid(), "S");
  Convert();
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>{"Cannot list " + path + " in a MetaImage header: its name holds a line break."});
  EXPECT_FALSE(fs::exists(input.File("S.mhd")));
}

TEST_F(MetaOutputterTest, FailuresToCreateOrWriteAreReported) {
  AddTwoVolumes();
  converter.SetOutputName(Uid(), "S");
  // A directory with the header's name makes opening S_1.mhd for writing fail.
  fs::create_directories(Dir() + "S_1.mhd");
  // /dev/full can be opened, but writes to it fail for lack of space. This reaches the write
  // error, not the create error.
  fs::create_symlink("/dev/full", Dir() + "S_2.raw");
  // Both obstacles already exist under the output names, so the question about overwriting is
  // answered with yes to get as far as the failures.
  testsupport::ScriptedContext answers({}, zel::OverwriteAnswer::Yes, &log);
  Convert(answers);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Cannot create meta image header file " + Dir() + "S_1.mhd",
                                                   "Cannot write file " + Dir() + "S_2.raw"}));
  // A failure costs only the file it hits: the raw file of volume 1 and the header of volume 2 are
  // still there.
  EXPECT_EQ(ReadFileBytes(Dir() + "S_1.raw").size(), 64u * 64 * 30 * 2);
  EXPECT_TRUE(fs::exists(Dir() + "S_2.mhd"));
}

// With one acquisition the names need no number. A second acquisition adds a volume, so names
// worked out earlier for the series must not be reused and both volumes are numbered.
TEST_F(MetaOutputterTest, SuffixesAreForgottenWhenTheSeriesChanges) {
  Add("one.dcm", testdicom::MakeMrImage(Slice(1, 0)));
  converter.SetOutputName(Uid(), "S");
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"S.mhd", "S.raw"}));
  Add("two.dcm", testdicom::MakeMrImage(Slice(2, 0)));
  converter.SetOutputName(Uid(), "S");
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"S_1.mhd", "S_1.raw", "S_2.mhd", "S_2.raw"}));
}

TEST_F(MetaOutputterTest, YieldsAfterEveryVolume) {
  AddTwoVolumes();
  testsupport::ScriptedContext answers({}, zel::OverwriteAnswer::Yes);
  // Counted from here, so that yields before the conversion do not enter the sum.
  const int before = answers.Yields();
  Convert(answers);
  // The plain reader yields after each of its 60 files, the writer after each volume.
  EXPECT_EQ(answers.Yields() - before, 60 + 2);
  EXPECT_EQ(testsupport::ConvertSeriesAs(converter, "", Uid(), Dir()), 0);
}

}  // namespace
