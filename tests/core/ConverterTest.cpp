/*
 * Feeds zel::Converter with DICOM and other files written to a fresh temporary folder, then checks
 * which are taken, what is said about them and which series result. A file enters by one of two
 * roads: AddFile at once, or ReadAhead followed later by AddRead, and several tests require both
 * to end in the same state. GetSeriesList gives the keys that GetSeriesFiles, RemoveSeries and
 * ConvertAll work with, so files have to be added before those are of use. Messages collects the
 * problems reported, which lets a test tell a file passed over in silence from one refused with a
 * reason.
 */
#include "convert/Converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "support/DicomWriter.h"
#include "support/Messages.h"
#include "support/MosaicImage.h"
#include "support/ScriptedContext.h"
#include "support/TempDir.h"
#include "output/BuiltInFormats.h"
#include "output/Outputter.h"
#include "series/SeriesFiles.h"
#include "series/SeriesHandler.h"

namespace {

using testdicom::MakeMrImage;
using testdicom::MrImage;
using testsupport::Messages;
using testsupport::TempDir;

// The returned path goes straight into AddFile in many tests. Images written with the defaults
// share one series UID, so a test that needs separate series has to set seriesUid itself.
std::string WriteImage(const TempDir& dir, const std::string& name, const MrImage& image = {}) {
  return testdicom::WriteFile(dir.File(name), MakeMrImage(image));
}

TEST(Converter, TakesDicomFilesFromWalkedFoldersWhateverTheirNames) {
  struct Case {
    const char* name;
    // Passed on as the second argument of AddFile: true for a file met while walking a folder,
    // false for one named on its own, where even DICOMDIR is tried.
    bool checkExtension;
    bool taken;
  };
  // DICOM files all: every name but DICOMDIR is taken from a folder.
  const Case cases[] = {
      {"scan.DCM", true, true},      {"scan.dcm", true, true},       {"scan", true, true},
      {"scan.ima", true, true},      {"scan.txt", true, true},       {"DICOMDIR", true, false},
      {"DICOMDIR.dcm", true, false}, {"dicomdir", true, true},       {"a.b.dcm", true, true},
      {".dcm", true, true},          {"scan.ima", false, true},      {"DICOMDIR", false, true},
      {"DICOMDIR.dcm", false, true}, {"scan.txt", false, true},      {"MR.1.2.3", true, true},
      {"i123.MRDC.4", true, true},   {"DICOMDIR.bak", true, false},
  };
  // The bytes are a valid MR image in each case, so the name alone decides. The skipped name is
  // matched with its case and with whatever extension follows: DICOMDIR.bak is passed over,
  // dicomdir is taken. A new converter per case keeps the series count at 0 or 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.checkExtension ? " checked" : " unchecked"));
    TempDir dir;
    const std::string path = WriteImage(dir, c.name);
    Messages log;
    zel::Converter converter("spm");
    EXPECT_EQ(converter.AddFile(path.c_str(), c.checkExtension, &log), c.taken);
    EXPECT_FALSE(log.HasRefusal());  // a name skipped is not refused
    EXPECT_EQ(converter.GetSeriesList().size(), c.taken ? 1u : 0u);
    EXPECT_TRUE(log.Errors().empty());
  }
}

TEST(Converter, FilesOfOtherNamesWithoutTheDicomMarkerAreSkippedSilently) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"notes.txt", "not DICOM"},
      {"tiny.bin", std::string(100, 'x')},
      {"preview.png", std::string(128, '\0') + "PNG!" + std::string(500, 'x')},
      {"empty.dat", ""},
  };
  // A DICOM file has the marker DICM after a 128-byte preamble. The 100 bytes of tiny.bin end
  // before that place, while preview.png is long enough but has "PNG!" there, so both the length
  // and the content are put to the test.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = testdicom::WriteFile(dir.File(c.name), c.bytes);
    Messages log;
    zel::Converter converter("spm");
    EXPECT_FALSE(converter.AddFile(path.c_str(), true, &log));
    EXPECT_FALSE(log.HasRefusal());
    EXPECT_TRUE(log.Errors().empty());
    // Named on their own (no name check), they are tried and refused with the reason.
    EXPECT_FALSE(converter.AddFile(path.c_str(), false, &log));
    EXPECT_TRUE(log.HasRefusal());
    // The log is not cleared between the two calls; since the first left it empty, the one line
    // must come from the second.
    EXPECT_EQ(log.Errors().size(), 1u);
  }
  // A file of another name with the marker is a DICOM file: its faults are reported.
  TempDir dir;
  // Without (0020,000E), the series instance UID, the file still has its marker but cannot be
  // assigned to a series.
  const std::string path = testdicom::WriteFile(dir.File("broken.IMA"), MakeMrImage({}).Remove(0x0020, 0x000E));
  Messages log;
  zel::Converter converter("spm");
  EXPECT_FALSE(converter.AddFile(path.c_str(), true, &log));
  EXPECT_TRUE(log.HasRefusal());
  EXPECT_EQ(log.Errors(), std::vector<std::string>{path + ": Unable to find series UID."});
}

TEST(Converter, ReportsARefusedFileInOneLineAndMakesNoSeries) {
  TempDir dir;
  const std::string path = dir.File("no-series.dcm");
  testdicom::WriteFile(path, MakeMrImage({}).Remove(0x0020, 0x000E));
  Messages log;
  zel::Converter converter("spm");
  EXPECT_FALSE(converter.AddFile(path.c_str(), true, &log));
  EXPECT_TRUE(log.HasRefusal());
  EXPECT_EQ(log.Errors(), std::vector<std::string>{path + ": Unable to find series UID."});
  EXPECT_TRUE(converter.GetSeriesList().empty());

  // A file taken with an error line (a mosaic read as one image) is not refused.
  testdicom::SyngoMosaic mosaic;
  mosaic.softwareVersion = "syngo MR D13D";
  // With no image count the mosaic cannot be split into its slices, so it is kept as a single
  // picture and an error line says so.
  mosaic.imagesInMosaic = "";
  const std::string taken = testdicom::WriteFile(dir.File("mosaic.dcm"), testdicom::MakeSyngoMosaic(mosaic));
  // The refusal of the first file would otherwise still be in the log and make the HasRefusal
  // check below fail.
  log.Clear();
  EXPECT_TRUE(converter.AddFile(taken.c_str(), true, &log));
  EXPECT_FALSE(log.HasRefusal());
  EXPECT_EQ(log.Errors().size(), 1u);
}

// What taking a file says reaches the caller as values, the same whether the file is added at
// once or read ahead and taken later: a refusal, a line of the handler's choice that takes the
// file all the same, or nothing.
TEST(Converter, TakingAFileSaysTheSameOnBothRoads) {
  using Kind = zel::Problem::Kind;
  TempDir dir;
  testdicom::SyngoMosaic mosaic;
  mosaic.softwareVersion = "syngo MR D13D";
  mosaic.imagesInMosaic = "";
  const std::string refused = testdicom::WriteFile(dir.File("no-series.dcm"), MakeMrImage({}).Remove(0x0020, 0x000E));
  const std::string single = testdicom::WriteFile(dir.File("mosaic.dcm"), testdicom::MakeSyngoMosaic(mosaic));
  const std::string plain = WriteImage(dir, "plain.dcm");
  const std::string other = testdicom::WriteFile(dir.File("notes.txt"), "not DICOM");
  const struct {
    std::string path;
    bool taken;
    // The whole list is compared, so the kind, path, text and number of problems must all match;
    // an empty list means that nothing at all may be said.
    std::vector<zel::Problem> said;
  } cases[] = {
      {refused, false, {{Kind::Refusal, refused, refused + ": Unable to find series UID."}}},
      {single, true,
       {{Kind::Error, single, single + ": mosaic image without a usable Siemens CSA header; converted as a single image"}}},
      {plain, true, {}},
      {other, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Messages added, read;
    // Each road gets its own converter and log. In a shared one the second add would meet a file
    // already held, and its result would prove nothing about a first add.
    zel::Converter now("spm"), later("spm");
    EXPECT_EQ(now.AddFile(c.path.c_str(), true, &added), c.taken);
    // ReadAhead is called on the class and needs no converter; the name check is given there, and
    // AddRead takes only the finished result and the log.
    EXPECT_EQ(later.AddRead(zel::Converter::ReadAhead(c.path, true), &read), c.taken);
    EXPECT_EQ(added.List(), c.said);
    EXPECT_EQ(read.List(), c.said);
  }
}

TEST(Converter, ListsSeriesInByteWiseUidOrder) {
  TempDir dir;
  // "1.20.1" sorts first byte by byte, although 20 > 3.
  MrImage later, earlier, sameSeries;
  // Both UIDs have six characters. An even length needs no NUL pad, so the keys below can be
  // compared with plain literals.
  later.seriesUid = "1.3.10";
  earlier.seriesUid = "1.20.1";
  sameSeries.seriesUid = "1.3.10";
  sameSeries.instance = 2;
  zel::Converter converter("spm");
  // The temporary string lives until the end of the full statement, so the pointer from c_str() is
  // valid throughout the AddFile call.
  ASSERT_TRUE(converter.AddFile(WriteImage(dir, "a", later).c_str(), false));
  ASSERT_TRUE(converter.AddFile(WriteImage(dir, "b", earlier).c_str(), false));
  ASSERT_TRUE(converter.AddFile(WriteImage(dir, "c", sameSeries).c_str(), false));
  EXPECT_EQ(converter.GetSeriesList(), (std::vector<std::string>{"1.20.1", "1.3.10"}));
  EXPECT_TRUE(converter.HasSeries("1.3.10"));
  EXPECT_EQ(converter.GetSeriesFiles("1.3.10").files.size(), 2u);
  // "1.3" is the beginning of a held key but not a key itself: lookups need the whole UID, and an
  // unknown one gives a null handler or empty results.
  EXPECT_FALSE(converter.HasSeries("1.3"));
  EXPECT_EQ(converter.GetHandler("1.3"), nullptr);
  EXPECT_TRUE(converter.GetSeriesFiles("1.3").files.empty());
  EXPECT_TRUE(converter.GetStringInfo("1.3").empty());
}

TEST(Converter, TheSameFileTwiceIsOneFile) {
  TempDir dir;
  const std::string path = WriteImage(dir, "image.dcm");
  zel::Converter converter("spm");
  EXPECT_TRUE(converter.AddFile(path.c_str(), true));
  // Adding the file again also returns true, so the result means that the file was accepted, not
  // that the series grew.
  EXPECT_TRUE(converter.AddFile(path.c_str(), true));
  ASSERT_EQ(converter.GetSeriesList().size(), 1u);
  EXPECT_EQ(converter.GetSeriesFiles(converter.GetSeriesList()[0]).files.size(), 1u);
}

TEST(Converter, RemovingASeriesAndChangingTheFormatKeepTheOthers) {
  TempDir dir;
  MrImage one, other;
  one.seriesUid = "1.2.3.4.50";
  other.seriesUid = "1.2.3.4.60";
  zel::Converter converter("spm");
  converter.AddFile(WriteImage(dir, "a", one).c_str(), false);
  converter.AddFile(WriteImage(dir, "b", other).c_str(), false);
  const std::vector<std::string> both = converter.GetSeriesList();
  ASSERT_EQ(both.size(), 2u);

  // The series are held independently of the output format, so even a name that is no known format
  // must leave the list as it was.
  for (const char* format : {"meta", "bv", "spm", "nope"}) {
    converter.SetOutputFormat(format);
    EXPECT_EQ(converter.GetSeriesList(), both) << format;
  }
  // Removing a key that is not held changes nothing.
  converter.RemoveSeries("unknown");
  EXPECT_EQ(converter.GetSeriesList(), both);
  converter.RemoveSeries("1.2.3.4.60");
  EXPECT_EQ(converter.GetSeriesList(), std::vector<std::string>{"1.2.3.4.50"});
}

// Objects that hold no image join no series: each is set aside with a notice that fails
// nothing, the images of their series beside them are taken, on both roads.
TEST(Converter, FilesThatHoldNoImageAreSetAside) {
  using Kind = zel::Problem::Kind;
  const struct {
    const char* title;
    const char* sopClass;  // empty: none
    bool pixels;
    // The text expected in parentheses: the name of a known class, the bare UID of an unknown one,
    // or "no SOP class" when the element is absent.
    std::string named;
  } cases[] = {
      {"raw data", "1.2.840.10008.5.1.4.1.1.66", false, "Raw Data Storage"},
      {"a presentation state", "1.2.840.10008.5.1.4.1.1.11.1", false, "Grayscale Softcopy Presentation State Storage"},
      {"a structured report", "1.2.840.10008.5.1.4.1.1.88.22", false, "Enhanced SR Storage"},
      {"a key object selection", "1.2.840.10008.5.1.4.1.1.88.59", false, "Key Object Selection Document Storage"},
      {"a spectrum with pixel data", "1.2.840.10008.5.1.4.1.1.4.2", true, "MR Spectroscopy Storage"},
      {"Siemens CSA non-image with pixel data", "1.3.12.2.1107.5.9.1", true, "Private Siemens CSA Non Image Storage"},
      {"a private class without pixel data", "1.2.3.999.1", false, "1.2.3.999.1"},
      {"an MR image without pixel data", "1.2.840.10008.5.1.4.1.1.4", false, "MR Image Storage"},
      {"no class, no pixel data", "", false, "no SOP class"},
  };
  // Either ground is enough to set a file aside: a spectrum is set aside by its class although it
  // has pixel data, and an object of the MR image class is set aside because it has none.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    MrImage image;
    const std::string picture = WriteImage(dir, "image.dcm", image);
    // The object is built from the same values as the picture and so shares its series UID. Were
    // it wrongly taken, it would join that series and the file count below would be 2 instead of
    // 1.
    image.instance = 2;
    testdicom::DataSet object = MakeMrImage(image);
    if (*c.sopClass) {
      object.Text(0x0008, 0x0016, "UI", c.sopClass);
    } else {
      object.Remove(0x0008, 0x0016);
    }
    if (!c.pixels) object.Remove(0x7FE0, 0x0010);
    const std::string path = testdicom::WriteFile(dir.File("object.dcm"), object);
    const std::vector<zel::Problem> notice = {
        {Kind::Notice, path, path + ": holds no image (" + c.named + "); set aside"}};
    Messages added, read;
    zel::Converter now("spm"), later("spm");
    // Taken as a DICOM file (a folder of them is no folder without DICOM files), in no series.
    EXPECT_TRUE(now.AddFile(path.c_str(), true, &added));
    EXPECT_TRUE(later.AddRead(zel::Converter::ReadAhead(path, true), &read));
    EXPECT_EQ(added.List(), notice);
    EXPECT_EQ(read.List(), notice);
    EXPECT_TRUE(now.GetSeriesList().empty());
    EXPECT_TRUE(later.GetSeriesList().empty());
    // The image of the series is converted without a word about the object.
    EXPECT_TRUE(now.AddFile(picture.c_str(), true, &added));
    ASSERT_EQ(now.GetSeriesList().size(), 1u);
    const std::string uid = now.GetSeriesList()[0];
    EXPECT_EQ(now.GetSeriesFiles(uid).files.size(), 1u);
    Messages run;
    run.Add(now.ConvertAll({{uid, dir.File("out") + "/"}}));
    EXPECT_TRUE(run.Errors().empty()) << testing::PrintToString(run.Errors());
    EXPECT_EQ(now.GetOutputFiles(uid).size(), 2u);
  }
}

// One series UID whose files carry several series numbers is a series per number: the
// smallest keeps the UID, the others are "<UID>#<number>", whatever the order of the files and
// on both roads; a UID of one number keeps its key (with its NUL pad).
TEST(Converter, EachSeriesNumberOfOneUidIsASeries) {
  TempDir dir;
  std::vector<std::string> paths;
  // In bytes "#30" sorts before "#7", unlike the numbers, and the smallest, 2, is neither first
  // nor last here.
  for (int number : {7, 2, 30}) {
    MrImage image;
    image.seriesUid = "1.2.3.4.5";  // odd: stored with a NUL pad
    image.seriesNumber = number;
    image.instance = number;
    paths.push_back(WriteImage(dir, "n" + std::to_string(number) + ".dcm", image));
  }
  MrImage alone;
  alone.seriesUid = "1.2.3.4.6";
  paths.push_back(WriteImage(dir, "alone.dcm", alone));
  // The nine characters are padded to ten bytes. The NUL is appended to a std::string because one
  // inside a literal would end the text there.
  const std::string padded = std::string("1.2.3.4.5") + '\0';
  const std::vector<std::string> keys = {padded, "1.2.3.4.5#30", "1.2.3.4.5#7", std::string("1.2.3.4.6") + '\0'};
  // The last image sets no series number, so 12 is the default of MrImage and must change here if
  // that does.
  const std::map<std::string, int> numbers = {{keys[0], 2}, {keys[1], 30}, {keys[2], 7}, {keys[3], 12}};
  // next_permutation reaches all orders only from the sorted one. Four paths give 24 orders, each
  // run on both roads, so 2 also arrives after 7 and must still end up with the plain UID.
  std::sort(paths.begin(), paths.end());
  do {
    for (bool ahead : {false, true}) {
      SCOPED_TRACE(testing::PrintToString(paths) + (ahead ? " read ahead" : ""));
      zel::Converter converter("spm");
      Messages said;
      for (const std::string& path : paths) {
        EXPECT_TRUE(ahead ? converter.AddRead(zel::Converter::ReadAhead(path, true), &said)
                          : converter.AddFile(path.c_str(), true, &said));
      }
      EXPECT_TRUE(said.List().empty());
      ASSERT_EQ(converter.GetSeriesList(), keys);
      for (const auto& [key, number] : numbers) {
        // Set anew for each key, so that a failed Find cannot pass with the number of the key
        // before.
        int found = 0;
        EXPECT_EQ(converter.GetSeriesFiles(key).files.size(), 1u) << key;
        EXPECT_TRUE(converter.GetSeriesFiles(key).Find("SERIES_NUMBER", found));
        EXPECT_EQ(found, number) << key;
      }
    }
  } while (std::next_permutation(paths.begin(), paths.end()));
}

TEST(Converter, AnEmptyRunStartsNothing) {
  zel::Converter converter("spm");
  testsupport::ScriptedContext context;
  // With no series asked for, the run ends normally: no results, not marked as cancelled, and no
  // start announced to the context.
  const zel::RunResult result = converter.ConvertAll({}, context);
  EXPECT_TRUE(result.series.empty());
  EXPECT_FALSE(result.cancelled);
  EXPECT_TRUE(context.Started().empty());
}

}  // namespace
