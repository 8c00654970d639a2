// A series refused on the way leaves nothing of itself: no file, no folder the run made for
// it, and the files an earlier run wrote under its names as they were (bytes and times), with
// --overwrite never as with always; folders that were there stay. The header-only MetaImage
// headers refuse a file whose pixel data falls short with the line the whole conversion gives.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "support/DicomWriter.h"
#include "support/FileBytes.h"
#include "support/MosaicImage.h"
#include "support/RleFrame.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// What is wrong with one file of a series.
enum class Fault {
  None,
  ShortPixelData, // half its pixels: refused before any file is read
  Undecodable,    // RLE whose header states no segments: refused when that file is read
};

void Write(const std::string& dir, const std::string& name, const testdicom::DataSet& data,
           const testdicom::FileOptions& options = {}) {
  fs::create_directories(dir);
  testdicom::WriteFile(dir + "/" + name, data, options);
}

// Gives `data` the fault; `samples`, `rows`, `columns`: its pixels.
testdicom::FileOptions Break(testdicom::DataSet& data, Fault fault, const std::vector<uint16_t>& samples, int rows,
                             int columns) {
  testdicom::FileOptions options;
  switch (fault) {
    case Fault::None: break;
    case Fault::ShortPixelData:
      data.Pixels16(std::vector<uint16_t>(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 2)));
      break;
    case Fault::Undecodable: {
      std::string frame = testdicom::RleFrame(samples, rows, columns, 16);
      frame.replace(0, 4, std::string(4, '\0'));
      data.Encapsulated({{frame}});
      options.transferSyntax = "1.2.840.10008.1.2.5";
      break;
    }
  }
  return options;
}

// A syngo mosaic run of three volumes of four 4 x 4 tiles (series 9 of DOE^JOHN, study 4711);
// the third file has the fault.
void WriteFunctional(const std::string& dir, Fault fault) {
  for (int volume = 1; volume <= 3; ++volume) {
    testdicom::SyngoMosaic mosaic;
    mosaic.image.seriesUid = "2.25.7001";
    mosaic.image.instance = mosaic.image.acquisition = volume;
    mosaic.image.seriesNumber = 9;
    mosaic.image.rows = mosaic.image.columns = 8;
    std::vector<std::vector<uint16_t>> tiles = testdicom::NumberedTiles(4, 4, 4);
    for (auto& tile : tiles)
      for (auto& value : tile) value = static_cast<uint16_t>(value + 10 * volume);
    mosaic.image.pixels = testdicom::MakeMosaic(tiles, 4, 4, 2);
    mosaic.imagesInMosaic = "4";
    mosaic.matrixText = "4p*4";
    testdicom::DataSet data = testdicom::MakeSyngoMosaic(mosaic);
    const testdicom::FileOptions options = Break(data, volume == 3 ? fault : Fault::None, mosaic.image.pixels, 8, 8);
    Write(dir, "MR" + std::to_string(volume), data, options);
  }
}

// A plain 16-bit volume of four 6 x 6 slices (series 3 of DOE^JOHN, study 4711); the third
// slice has the fault.
void WriteAnatomical(const std::string& dir, Fault fault, int seriesNumber = 3, const std::string& uid = "2.25.7003") {
  for (int slice = 0; slice < 4; ++slice) {
    testdicom::MrImage m;
    m.seriesUid = uid;
    m.instance = slice + 1;
    m.seriesNumber = seriesNumber;
    m.rows = m.columns = 6;
    m.position[2] = 2.0 * slice;
    m.pixels.resize(36);
    for (int i = 0; i < 36; ++i) m.pixels[i] = static_cast<uint16_t>(100 * slice + i);
    testdicom::DataSet data = testdicom::MakeMrImage(m);
    const testdicom::FileOptions options = Break(data, slice == 2 ? fault : Fault::None, m.pixels, 6, 6);
    Write(dir, "IM" + std::to_string(slice + 1) + ".dcm", data, options);
  }
}

void WriteSeries(const std::string& dir, bool functional, Fault fault) {
  if (functional) {
    WriteFunctional(dir, fault);
  } else {
    WriteAnatomical(dir, fault);
  }
}

// Every file and folder below `dir`: a file with its bytes and its modification time, a
// folder as "/".
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> entries;
  if (!fs::exists(dir)) return entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).string();
    if (entry.is_directory()) {
      entries[name] = "/";
    } else {
      entries[name] = testsupport::ReadFileBytes(entry.path().string()) + " @" +
                      std::to_string(fs::last_write_time(entry.path()).time_since_epoch().count());
    }
  }
  return entries;
}

// The files of a run written a day ago, so that a file written again shows in its time.
void Age(const std::string& dir) {
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) fs::last_write_time(entry.path(), fs::last_write_time(entry.path()) - std::chrono::hours(24));
  }
}

TEST(RefusedSeries, BrainVoyagerLeavesNothingAndKeepsAnEarlierRunsFiles) {
  struct Case {
    const char* title;
    bool functional;
    Fault fault;
    std::vector<std::string> options;
    std::string refusal;  // after the broken input folder
  } cases[] = {
      {"a functional run, a mosaic cut short", true, Fault::ShortPixelData, {},
       "/MR3: the pixel data holds fewer than 8 x 8 pixels"},
      {"a functional run, a file whose pixel data does not decode", true, Fault::Undecodable, {},
       "/MR3: cannot decode its RLE Lossless pixel data: the RLE header has 0 segments, not 2"},
      {"an anatomical volume, a slice cut short", false, Fault::ShortPixelData, {},
       "/IM3.dcm: the pixel data holds fewer than 6 x 6 pixels"},
      {"an anatomical volume with its .v16, a slice cut short", false, Fault::ShortPixelData, {"--v16"},
       "/IM3.dcm: the pixel data holds fewer than 6 x 6 pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TempDir sound, broken, out;
    WriteSeries(sound.Path().string(), c.functional, Fault::None);
    WriteSeries(broken.Path().string(), c.functional, c.fault);
    std::vector<std::string> arguments{"-q", "-f", "bv"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.insert(arguments.end(), {"-o", out.File("o")});

    // Alone in a run, the refused series leaves nothing, not even the output root.
    std::vector<std::string> alone = arguments;
    alone.push_back(broken.Path().string());
    const testsupport::ProgramResult first = clitest::Convert(alone);
    EXPECT_EQ(first.status, 1);
    EXPECT_NE(first.err.find(broken.Path().string() + c.refusal), std::string::npos) << first.err;
    EXPECT_FALSE(fs::exists(out.File("o")));

    std::vector<std::string> good = arguments;
    good.push_back(sound.Path().string());
    ASSERT_EQ(clitest::Convert(good).status, 0);
    Age(out.File("o"));
    const std::map<std::string, std::string> before = Snapshot(out.File("o"));
    ASSERT_EQ(before.size(), c.functional ? 2u + 1 + 4 : c.options.empty() ? 3u : 4u);
    for (const char* policy : {"never", "always"}) {
      SCOPED_TRACE(policy);
      std::vector<std::string> again = arguments;
      again.insert(again.end(), {"--overwrite", policy, broken.Path().string()});
      const testsupport::ProgramResult refused = clitest::Convert(again);
      // An anatomical volume none of whose files may be written is not read at all.
      const bool read = c.functional || std::string(policy) == "always";
      EXPECT_EQ(refused.status, read ? 1 : 0);
      EXPECT_EQ(refused.err.find(broken.Path().string() + c.refusal) != std::string::npos, read) << refused.err;
      EXPECT_EQ(Snapshot(out.File("o")), before);
    }
  }
}

// A refused series leaves no folder that the run made for it, in any format; the output root
// and a subject folder that were there stay, and so does the folder of a series written
// beside it.
TEST(RefusedSeries, LeavesNoFolderItMade) {
  const std::vector<std::vector<std::string>> formats = {
      {"-f", "spm"}, {"-f", "meta"}, {"-f", "bv"}, {"-f", "nifti"}, {"-f", "nifti", "--gzip"}};
  TempDir input;
  WriteAnatomical(input.File("refused"), Fault::ShortPixelData);
  WriteAnatomical(input.File("written"), Fault::None, 5, "2.25.7005");
  for (const std::vector<std::string>& format : formats) {
    for (int jobs : {1, 4}) {
      SCOPED_TRACE(format.back() + ", " + std::to_string(jobs) + " jobs");
      TempDir out;
      std::vector<std::string> arguments = format;
      arguments.insert(arguments.end(), {"-q", "-j", std::to_string(jobs), "-o", out.File("o")});

      std::vector<std::string> alone = arguments;
      alone.push_back(input.File("refused"));
      EXPECT_EQ(clitest::Convert(alone).status, 1);
      EXPECT_FALSE(fs::exists(out.File("o")));

      fs::create_directories(out.File("o/DOE^JOHN"));
      EXPECT_EQ(clitest::Convert(alone).status, 1);
      EXPECT_EQ(Snapshot(out.File("o")), (std::map<std::string, std::string>{{"DOE^JOHN", "/"}}));

      std::vector<std::string> both = arguments;
      both.insert(both.end(), {input.File("refused"), input.File("written")});
      EXPECT_EQ(clitest::Convert(both).status, 1);
      EXPECT_TRUE(fs::is_directory(out.File("o/DOE^JOHN/4711_5")));
      EXPECT_FALSE(fs::exists(out.File("o/DOE^JOHN/4711_3")));
    }
  }
}

// Headers that list the DICOM files cannot describe pixels the files do not hold: the series
// is refused with the whole conversion's line, and no header is written beside the files.
TEST(RefusedSeries, HeaderOnlyMetaImageOfShortPixelDataGivesTheConversionsLine) {
  TempDir input, out;
  WriteAnatomical(input.File("series"), Fault::ShortPixelData);
  const std::string line = input.File("series/IM3.dcm") + ": the pixel data holds fewer than 6 x 6 pixels\n";
  const testsupport::ProgramResult whole = clitest::Convert({"-q", "-f", "meta", "-o", out.File("o"), input.File("series")});
  EXPECT_EQ(whole.status, 1);
  EXPECT_EQ(whole.err, line);
  const testsupport::ProgramResult headers = clitest::Convert({"-q", "-f", "meta", "--header-only", input.File("series")});
  EXPECT_EQ(headers.status, 1);
  EXPECT_EQ(headers.err, line);
  for (const auto& entry : fs::directory_iterator(input.File("series")))
    EXPECT_EQ(entry.path().extension(), ".dcm") << entry.path();
}

}  // namespace
