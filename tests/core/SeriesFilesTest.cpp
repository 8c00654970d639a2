// Which volume each file of a series lands in, and in which order volumes and slices come out.
#include <gtest/gtest.h>

#include <memory>

#include "series/SeriesHandler.h"
#include "support/DicomWriter.h"
#include "support/Messages.h"
#include "support/MosaicImage.h"
#include "support/TempDir.h"

namespace {

using testdicom::DataSet;
using testdicom::MrImage;

// One row of a test table: a file name and the header values that can decide its volume. MakeFile
// turns the row into a data set and MakeSeries writes it and hands it to the handler. The optional
// fields are text, so that an absent attribute can be told from one that holds 0.
struct TestFile {
  std::string name;
  int instance = 1;
  int acquisition = 1;
  int echo = 1;
  // Becomes the third component of the image position. The other two stay as MrImage sets them, so
  // files that differ only here form a stack.
  double z = 0;
  std::string temporal;  // Temporal Position Identifier; empty: absent
  std::string sequence;  // Sequence Name; empty: absent
  std::string trigger;   // Trigger Time; empty: absent
  std::string imageType = "ORIGINAL\\PRIMARY\\M\\ND";
  std::string sop;       // empty: derived from the instance
};

// Fills TestFile by position, so the order of this list must match the order of its members.
// Swapping two of the text members would still compile and would put a value under the wrong
// attribute.
TestFile File(const std::string& name, int instance, int acquisition, int echo, double z,
              const std::string& temporal = "", const std::string& sequence = "", const std::string& trigger = "",
              const std::string& imageType = "ORIGINAL\\PRIMARY\\M\\ND", const std::string& sop = "") {
  return {name, instance, acquisition, echo, z, temporal, sequence, trigger, imageType, sop};
}

// The common attributes come from MakeMrImage. The three optional ones are added afterwards, and
// only when the row has text for them, because an attribute present with empty text is a different
// case from an absent one.
DataSet MakeFile(const TestFile& entry) {
  MrImage image;
  image.instance = entry.instance;
  image.acquisition = entry.acquisition;
  image.echo = entry.echo;
  image.position[2] = entry.z;
  image.imageType = entry.imageType;
  image.sopUid = entry.sop;
  DataSet data = testdicom::MakeMrImage(image);
  if (!entry.temporal.empty()) data.Text(0x0020, 0x0100, "IS", entry.temporal);
  if (!entry.sequence.empty()) data.Text(0x0018, 0x0024, "SH", entry.sequence);
  if (!entry.trigger.empty()) data.Text(0x0018, 0x1060, "DS", entry.trigger);
  return data;
}

// A handler filled with `entries`, written to `dir` in the given order.
std::unique_ptr<zel::SeriesHandler> MakeSeries(const testsupport::TempDir& dir, const std::vector<TestFile>& entries) {
  auto handler = std::make_unique<zel::SeriesHandler>();
  // The order of the entries is the order of adding, which matters when two files carry the same
  // SOP instance. Each file is on disk before the handler gets its path.
  for (const TestFile& entry : entries) {
    testdicom::WriteFile(dir.File(entry.name), MakeFile(entry));
    handler->AddFile(dir.File(entry.name).c_str());
  }
  return handler;
}

// The volume keys in order, each as "t<temporal> a<acquisition> e<echo> s<sequence> g<trigger> d<derived>".
std::vector<std::string> Keys(const zel::SeriesFiles& files) {
  std::vector<std::string> keys;
  for (const zel::VolumeId& id : files.CollectVolumeIds()) {
    // %g drops trailing zeros, so a trigger time of 250 reads "g250" where std::to_string would
    // give "250.000000". The longest text %g makes here, such as -1.23457e+308, still fits the 16
    // characters with its terminator.
    char trigger[16];
    std::snprintf(trigger, sizeof trigger, "%g", id.triggerTime);
    keys.push_back("t" + std::to_string(id.temporalPositionId) + " a" + std::to_string(id.acquisitionNumber) +
                   " e" + std::to_string(id.echoNumber) + " s" + id.sequenceName + " g" + trigger + " d" +
                   (id.isDerived ? "1" : "0"));
  }
  return keys;
}

// Reads the series and returns the slice count of each volume in map order, so the counts can be
// compared with the keys of a case index by index. The pixel type is of no interest here, and the
// messages GetVolumes returns are dropped.
std::vector<size_t> SliceCounts(zel::SeriesHandler& handler) {
  zel::VolumeMap<unsigned short> volumes;
  handler.GetVolumes(volumes);
  std::vector<size_t> counts;
  for (const auto& volume : volumes) counts.push_back(volume.second.slices.size());
  return counts;
}

// Each case is checked three ways: the keys from the file table, the slices after reading the
// pixels, and the volume count afterwards. The three must agree, because no case has two files of
// one key at the same position.
TEST(SeriesFiles, GroupsFilesIntoVolumes) {
  // slices[i] belongs to keys[i]. In the second case "ep_b1500" comes before "ep_b5" because the
  // names compare as text, and '1' is less than '5'. Within "ep_b5", trigger time 0 precedes 250,
  // which gives the counts 1, 2, 1.
  struct Case {
    const char* what;
    std::vector<TestFile> files;
    std::vector<std::string> keys;
    std::vector<size_t> slices;
  } cases[] = {
      {"the Temporal Position Identifier alone decides; the fallback fields keep their defaults",
       {File("a", 1, 7, 1, 0, "1", "epi", "10"),
        File("b", 2, 8, 2, 1, "1", "epi2", "20"),
        File("c", 3, 9, 1, 0, "2", "epi", "30"),
        File("d", 4, 1, 3, 1, "2", "epi3", "40")},
       {"t1 a0 e0 s g0 d0", "t2 a0 e0 s g0 d0"},
       {2, 2}},
      {"without the identifier sequence name and trigger time tell volumes apart",
       {File("a", 1, 1, 1, 0, "", "ep_b5", "0"),
        File("b", 2, 1, 1, 1, "", "ep_b5", "0"),
        File("c", 3, 1, 1, 0, "", "ep_b1500", "0"),
        File("d", 4, 1, 1, 0, "", "ep_b5", "250")},
       {"t0 a1 e1 sep_b1500 g0 d0", "t0 a1 e1 sep_b5 g0 d0", "t0 a1 e1 sep_b5 g250 d0"},
       {1, 2, 1}},
      {"a dual-echo series is ordered by acquisition, then echo",
       {File("a", 1, 2, 2, 0), File("b", 2, 2, 1, 0), File("c", 3, 1, 2, 0), File("d", 4, 1, 1, 0),
        File("e", 5, 2, 2, 1), File("f", 6, 2, 1, 1), File("g", 7, 1, 2, 1), File("h", 8, 1, 1, 1)},
       {"t0 a1 e1 s g0 d0", "t0 a1 e2 s g0 d0", "t0 a2 e1 s g0 d0", "t0 a2 e2 s g0 d0"},
       {2, 2, 2, 2}},
      {"derived images form volumes after the original ones of their acquisition",
       {File("a", 1, 1, 1, 0, "", "", "", "DERIVED\\PRIMARY\\ADC"),
        File("b", 2, 2, 1, 0),
        File("c", 3, 1, 1, 0),
        File("d", 4, 1, 1, 1)},
       {"t0 a1 e1 s g0 d0", "t0 a1 e1 s g0 d1", "t0 a2 e1 s g0 d0"},
       {2, 1, 1}},
  };
  for (const Case& c : cases) {
    // A new folder for each case, since the cases reuse the names "a", "b" and so on.
    testsupport::TempDir dir;
    auto handler = MakeSeries(dir, c.files);
    EXPECT_EQ(Keys(handler->GetSeriesFiles()), c.keys) << c.what;
    EXPECT_EQ(SliceCounts(*handler), c.slices) << c.what;
    EXPECT_EQ(handler->GetNumberOfVolumes(), static_cast<int>(c.keys.size())) << c.what;
  }
}

TEST(SeriesFiles, SixtyFilesInThreeAcquisitions) {
  testsupport::TempDir dir;
  std::vector<TestFile> entries;
  // File i gets acquisition 3 - i % 3 and position i / 3: i = 0 is acquisition 3 at 0, i = 59 is
  // acquisition 1 at 19. Each acquisition has 20 positions, and they arrive in falling order, so
  // the rising keys below must come from sorting.
  for (int i = 0; i < 60; ++i) entries.push_back(File("im" + std::to_string(i + 1), i + 1, 3 - i % 3, 1, i / 3));
  auto handler = MakeSeries(dir, entries);
  EXPECT_EQ(Keys(handler->GetSeriesFiles()),
            (std::vector<std::string>{"t0 a1 e1 s g0 d0", "t0 a2 e1 s g0 d0", "t0 a3 e1 s g0 d0"}));
  EXPECT_EQ(SliceCounts(*handler), (std::vector<size_t>{20, 20, 20}));
  EXPECT_EQ(handler->GetNumberOfSlices(), 20);

  // One file more in acquisition 2: that volume holds 21 slices, the most of any.
  handler->AddFile(dir.File("im1").c_str());  // the same file again changes nothing
  // Position 20.5 lies beyond 0 to 19. At a position already taken, the file would start a second
  // volume instead of adding a slice.
  TestFile extra = File("im61", 61, 2, 1, 20.5);
  testdicom::WriteFile(dir.File(extra.name), MakeFile(extra));
  handler->AddFile(dir.File(extra.name).c_str());
  EXPECT_EQ(handler->GetSeriesFiles().files.size(), 61u);
  EXPECT_EQ(handler->GetNumberOfSlices(), 21);
  EXPECT_EQ(SliceCounts(*handler), (std::vector<size_t>{20, 21, 20}));
}

// The acquisition number is 1 in all three files and only the instance differs. The keys a1, a2,
// a3 can therefore only come from the instance number; with the stored acquisition the three
// mosaics would share one key.
TEST(SeriesFiles, NumarisMosaicsUseTheInstanceNumberAsAcquisition) {
  testsupport::TempDir dir;
  zel::SeriesHandler handler;
  for (int instance : {1, 2, 3}) {
    testdicom::NumarisMosaic mosaic;
    mosaic.image.instance = instance;
    mosaic.image.acquisition = 1;
    std::string path = dir.File("mosaic" + std::to_string(instance));
    testdicom::WriteFile(path, testdicom::MakeNumarisMosaic(mosaic));
    handler.AddFile(path.c_str());
  }
  EXPECT_EQ(Keys(handler.GetSeriesFiles()),
            (std::vector<std::string>{"t0 a1 e1 s g0 d0", "t0 a2 e1 s g0 d0", "t0 a3 e1 s g0 d0"}));
}

// Instance and position differ between the two files, so only the shared UID can make the second
// one drop out. "b" stays although "a" sorts before it: the order of adding decides, not the name.
TEST(SeriesFiles, ASopInstanceSeenBeforeIsIgnored) {
  testsupport::TempDir dir;
  auto handler = MakeSeries(dir, {File("b", 1, 1, 1, 0, "", "", "", "ORIGINAL", "1.2.3.99"),
                                  File("a", 2, 1, 1, 5, "", "", "", "ORIGINAL", "1.2.3.99")});
  const zel::SeriesFiles& files = handler->GetSeriesFiles();
  ASSERT_EQ(files.files.size(), 1u);
  EXPECT_EQ(files.files.begin()->first, dir.File("b"));
  EXPECT_EQ(files.instances.size(), 1u);
  EXPECT_EQ(handler->GetNumberOfVolumes(), 1);
}

TEST(SeriesFiles, FirstFileAnswersAndAnEmptyTableAnswersNothing) {
  zel::SeriesFiles empty;
  // Both variables start with a recognisable value, so that a failed lookup which still wrote to
  // its output would show up in the checks below.
  std::string text = "unchanged";
  int number = 7;
  EXPECT_FALSE(empty.Find("SERIES_INSTANCE_UID", text));
  EXPECT_FALSE(empty.Find("IMAGE_ROWS", number));
  EXPECT_EQ(empty.FindCsaImage("NumberOfImagesInMosaic", text), 0);
  EXPECT_EQ(empty.GetFileSize(), 0);
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(number, 7);

  testsupport::TempDir dir;
  auto handler = MakeSeries(dir, {File("im2", 2, 1, 1, 0), File("im10", 10, 1, 1, 1)});
  const zel::SeriesFiles& files = handler->GetSeriesFiles();
  // "im10" sorts before "im2": it is the first file.
  EXPECT_TRUE(files.Find("INSTANCE_NUMBER", number));
  EXPECT_EQ(number, 10);
  // The same rule holds for a filled table: an attribute the first file lacks gives false and
  // leaves the output alone.
  EXPECT_FALSE(files.Find("INVERSION_TIME", text));
  EXPECT_EQ(text, "unchanged");
  EXPECT_FALSE(files.IsBigEndian());
  EXPECT_EQ(files.GetFileSize(), static_cast<int>(std::filesystem::file_size(dir.File("im10"))));
  // A DICOM file begins with a 128-byte preamble, so its pixel data must start later than that.
  EXPECT_GT(files.GetPixelDataOffset(), 128);
}

// Position 0 holds instances 2 and 10, position 1 holds instance 3. The first volume takes the
// lowest instance at each position, and what is left over, instance 10, forms the second. Sorted
// by name, "im10" would have come first, so the pixel values tell the two orders apart.
TEST(SeriesFiles, FilesSharingAPositionAreSplitInInstanceOrderAndNoneIsLost) {
  testsupport::TempDir dir;
  auto handler = MakeSeries(dir, {File("im2", 2, 1, 1, 0), File("im10", 10, 1, 1, 0), File("im3", 3, 1, 1, 1)});
  testsupport::Messages log;
  zel::VolumeMap<unsigned short> volumes;
  log.Add(handler->GetVolumes(volumes));
  ASSERT_EQ(volumes.size(), 2u);
  // MakeMrImage's ramp starts at 100 * instance: instance 2 comes first at position 0.
  const auto& first = volumes.begin()->second.slices;
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first.at(0.0f).front(), 200);
  EXPECT_EQ(first.at(1.0f).front(), 300);
  const auto& second = std::next(volumes.begin())->second.slices;
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second.at(0.0f).front(), 1000);
  // Position 0 has two files and position 1 has one. This uneven count causes the warning; an
  // equal number of files at each position splits without one.
  EXPECT_EQ(log.Errors(), std::vector<std::string>{
                              "Warning: series 1.2.3.4.5: 2 positions hold 1 to 2 files; volumes are incomplete"});
}

// Acquisition 1 has three files at one position and gives 1, 1, 1. Acquisition 2 has two positions
// and stays one volume of 2. Acquisition 3 has two files at one position and gives 1, 1. A split
// in one key must not divide the volumes of another.
TEST(SeriesFiles, EachVolumeKeyIsSplitOnItsOwn) {
  testsupport::TempDir dir;
  auto handler = MakeSeries(dir, {File("a1", 1, 1, 1, 0), File("a2", 2, 1, 1, 0), File("a3", 3, 1, 1, 0),
                                  File("b1", 4, 2, 1, 0), File("b2", 5, 2, 1, 1),
                                  File("c1", 6, 3, 1, 0), File("c2", 7, 3, 1, 0)});
  EXPECT_EQ(SliceCounts(*handler), (std::vector<size_t>{1, 1, 1, 2, 1, 1}));
  EXPECT_EQ(handler->GetNumberOfVolumes(), 6);
  // SliceCounts drops what GetVolumes returns, so this looks at the messages held with the files.
  // Within each key the positions hold equally many files (3, 1 and 2).
  EXPECT_TRUE(handler->GetSeriesFiles().Held().Take().empty());
}

}  // namespace
