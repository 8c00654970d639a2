// The plain handler: slice order along the normal, geometry, pixel types, and the series kind
// that picks the handler class.
#include <gtest/gtest.h>

#include <memory>

#include "dicom/DicomDictionary.h"
#include "run/ConversionRun.h"
#include "series/NumarisMosaicHandler.h"
#include "dicom/NumberText.h"
#include "series/SeriesHandlerFactory.h"
#include "series/SeriesKind.h"
#include "series/SyngoMosaicHandler.h"
#include "support/Entries.h"
#include "support/DicomWriter.h"
#include "support/Messages.h"
#include "support/MosaicImage.h"
#include "support/ScriptedContext.h"
#include "support/TempDir.h"

namespace {

using testdicom::DataSet;
using testdicom::MrImage;

// The index k counts from 0, so k = 4 picks the fifth number. A leading blank, a sign and an
// exponent are read; a missing entry, such as k = 1 of "3", and an empty list both give 0.
TEST(NumberList, ReadsNumberKOfABackslashList) {
  struct Case {
    const char* text;
    int k;
    float number;
  } cases[] = {
      {"1\\0\\0\\0\\1\\0", 4, 1},  {"1\\0\\0\\0\\-1\\0", 4, -1}, {"0.9375\\0.9375", 1, 0.9375f},
      {" 1.5\\2", 0, 1.5f},        {"-12.25\\3\\7", 2, 7},       {"2.5e1\\1", 0, 25},
      {"3", 1, 0},                 {"", 0, 0},                   {"abc\\1", 1, 0},
  };
  // Comparing floats exactly is sound here because the expected numbers have exact binary forms;
  // 0.9375, for example, is 15/16.
  for (const Case& c : cases) EXPECT_EQ(zel::ReadListNumber(c.text, c.k), c.number) << c.text << " #" << c.k;
}

// The normal is the cross product of the row and column directions, and a slice's key is its
// position projected onto that normal. With the normal along +z, the z values 7.5, -4, 0 become
// the keys and sort to instances 2, 3, 1. Flipping the column direction negates the keys and
// reverses the order.
TEST(SeriesHandler, SlicesComeOutAlongTheNormal) {
  struct Case {
    const char* orientation;
    std::vector<float> keys;
    std::vector<int> instances;  // of the slices, in output order
  } cases[] = {
      {"1\\0\\0\\0\\1\\0", {-4, 0, 7.5f}, {2, 3, 1}},
      {"1\\0\\0\\0\\-1\\0", {-7.5f, 0, 4}, {1, 3, 2}},
      {"0\\1\\0\\0\\0\\-1", {-12, -8, -6}, {1, 3, 2}},  // sagittal: the normal is -x
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    zel::SeriesHandler handler;
    // Row i is the position of instance i + 1. The x, y and z columns hold different numbers, so a
    // key taken from the wrong axis cannot match. In the sagittal case only x counts: 12, 6, 8
    // become -12, -6, -8.
    const double positions[3][3] = {{12, 0, 7.5}, {6, 1, -4}, {8, 2, 0}};
    for (int i = 0; i < 3; ++i) {
      MrImage image;
      image.instance = i + 1;
      for (int k = 0; k < 3; ++k) image.position[k] = positions[i][k];
      DataSet data = testdicom::MakeMrImage(image);
      // Image Orientation (Patient) holds six direction cosines: three for the row direction, then
      // three for the column direction.
      data.Text(0x0020, 0x0037, "DS", c.orientation);
      handler.AddFile(testdicom::WriteFile(dir.File("im" + std::to_string(i + 1)), data).c_str());
    }
    zel::VolumeMap<unsigned short> volumes;
    handler.GetVolumes(volumes);
    ASSERT_EQ(volumes.size(), 1u) << c.orientation;
    std::vector<float> keys;
    std::vector<int> instances;
    for (const auto& [key, slice] : volumes.begin()->second.slices) {
      keys.push_back(key);
      // The first pixel is 100 * instance, so this division recovers the file a slice came from.
      instances.push_back(slice.front() / 100);
    }
    EXPECT_EQ(keys, c.keys) << c.orientation;
    EXPECT_EQ(instances, c.instances) << c.orientation;
  }
}

// The third size is the spacing between slices when that is above 0, and the slice thickness
// otherwise. In the third case the spacing is present but 0, so the thickness 5 is used. Without
// either attribute the size is 0, not an error.
TEST(SeriesHandler, VoxelSizePrefersTheSpacingBetweenSlices) {
  struct Case {
    const char* pixelSpacing;  // empty: absent
    const char* thickness;
    const char* spacing;
    std::vector<float> size;
  } cases[] = {
      {"0.9375\\0.9375", "5", "", {0.9375f, 0.9375f, 5}},
      {"0.9375\\0.9375", "5", "6", {0.9375f, 0.9375f, 6}},
      {"0.5\\0.75", "5", "0", {0.5f, 0.75f, 5}},
      {"", "", "", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    DataSet data = testdicom::MakeMrImage({});
    // MakeMrImage sets defaults for these attributes. They go first, so that an empty text in the
    // table really means absent.
    data.Remove(0x0028, 0x0030).Remove(0x0018, 0x0050);
    if (*c.pixelSpacing) data.Text(0x0028, 0x0030, "DS", c.pixelSpacing);
    if (*c.thickness) data.Text(0x0018, 0x0050, "DS", c.thickness);
    if (*c.spacing) data.Text(0x0018, 0x0088, "DS", c.spacing);
    zel::SeriesHandler handler;
    handler.AddFile(testdicom::WriteFile(dir.File("im1"), data).c_str());
    EXPECT_EQ(handler.GetVoxelSize(), c.size) << c.pixelSpacing << " " << c.thickness << " " << c.spacing;
  }
}

// One handler is read twice, into a signed and an unsigned type. The stored bits are carried over
// rather than clamped or scaled, so 128 in eight bits reads as -128 in a signed char.
TEST(SeriesHandler, EveryPixelTypeGetsTheStoredValues) {
  testsupport::TempDir dir;
  MrImage bytes;
  bytes.bitsAllocated = 8;
  // Sixteen values for a 4 by 4 matrix. 127 and 128 lie on either side of the point where the sign
  // bit is set.
  bytes.pixels = {0, 1, 127, 128, 200, 255, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  zel::SeriesHandler eightBit;
  eightBit.AddFile(testdicom::WriteFile(dir.File("bytes"), testdicom::MakeMrImage(bytes)).c_str());
  zel::VolumeMap<unsigned char> unsigned8;
  eightBit.GetVolumes(unsigned8);
  EXPECT_EQ(unsigned8.begin()->second.slices.begin()->second,
            std::vector<unsigned char>(bytes.pixels.begin(), bytes.pixels.end()));
  zel::VolumeMap<signed char> signed8;
  eightBit.GetVolumes(signed8);
  EXPECT_EQ(signed8.begin()->second.slices.begin()->second[3], -128);

  MrImage words;
  // Pixel Representation 1 marks the stored values as signed. The unsigned read below must still
  // give the words unchanged.
  words.pixelRepresentation = 1;
  words.pixels = {0, 1, 0x7FFF, 0x8000, 0xFFFF, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  zel::SeriesHandler sixteenBit;
  sixteenBit.AddFile(testdicom::WriteFile(dir.File("words"), testdicom::MakeMrImage(words)).c_str());
  zel::VolumeMap<short> signed16;
  sixteenBit.GetVolumes(signed16);
  const zel::Volume<short>& volume = signed16.begin()->second;
  EXPECT_EQ(volume.rows, 4);
  EXPECT_EQ(volume.columns, 4);
  // Building the expected vector converts each word to short, so 0x8000 becomes -32768 and 0xFFFF
  // becomes -1.
  EXPECT_EQ(volume.slices.begin()->second, std::vector<short>(words.pixels.begin(), words.pixels.end()));
  zel::VolumeMap<unsigned short> unsigned16;
  unsigned16.emplace(zel::VolumeId(), zel::Volume<unsigned short>());  // emptied first
  sixteenBit.GetVolumes(unsigned16);
  ASSERT_EQ(unsigned16.size(), 1u);
  EXPECT_EQ(unsigned16.begin()->second.slices.begin()->second, words.pixels);
}

// The second file lies at another position and would otherwise be a second slice of the first
// volume. Only its 8 by 8 matrix sets it apart, since a volume has a single row and column count
// for its slices.
TEST(SeriesHandler, AFileOfAnotherMatrixIsAVolumeOfItsOwn) {
  testsupport::TempDir dir;
  zel::SeriesHandler handler;
  MrImage first;
  handler.AddFile(testdicom::WriteFile(dir.File("a"), testdicom::MakeMrImage(first)).c_str());
  MrImage larger;
  larger.instance = 2;
  larger.rows = larger.columns = 8;
  larger.position[2] = 1;
  handler.AddFile(testdicom::WriteFile(dir.File("b"), testdicom::MakeMrImage(larger)).c_str());
  zel::VolumeMap<unsigned short> volumes;
  handler.GetVolumes(volumes);
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_EQ(handler.GetNumberOfVolumes(), 2);
  const zel::Volume<unsigned short>& small = volumes.begin()->second;
  EXPECT_EQ(small.rows, 4);
  EXPECT_EQ(small.slices.size(), 1u);
  const zel::Volume<unsigned short>& large = std::next(volumes.begin())->second;
  EXPECT_EQ(large.rows, 8);
  EXPECT_EQ(large.columns, 8);
  std::vector<unsigned short> expected;
  // The ramp rises by one per pixel: instance 2 with 64 pixels runs from 200 to 263. Comparing the
  // whole slice shows that it was read with its own matrix and not with the 4 by 4 of the first
  // file.
  for (int i = 0; i < 64; ++i) expected.push_back(static_cast<unsigned short>(200 + i));
  ASSERT_EQ(large.slices.size(), 1u);
  EXPECT_EQ(large.slices.at(1.0f), expected);
  // The series as a whole still answers with its first file.
  EXPECT_EQ(handler.GetRows(), 4);
  EXPECT_EQ(handler.GetColumns(), 4);
}

// Two kinds of missing geometry. Without an orientation there is no normal to project onto, so the
// positions collapse to 0 and the files are split as if they shared a place. Without a matrix the
// slice has no pixels.
TEST(SeriesHandler, MissingGeometryReadsAsZero) {
  testsupport::TempDir dir;
  zel::SeriesHandler handler;
  for (int i = 1; i <= 2; ++i) {
    MrImage image;
    image.instance = i;
    image.position[2] = i;
    DataSet data = testdicom::MakeMrImage(image);
    data.Remove(0x0020, 0x0037);  // no orientation: every position is 0
    handler.AddFile(testdicom::WriteFile(dir.File("im" + std::to_string(i)), data).c_str());
  }
  testsupport::Messages log;
  zel::VolumeMap<unsigned short> volumes;
  log.Add(handler.GetVolumes(volumes));
  // Both files lie at 0: two volumes of one slice, in instance order.
  ASSERT_EQ(volumes.size(), 2u);
  // Counts up with the volumes, so the first pixels must be 100 and then 200.
  int instance = 1;
  for (const auto& [id, volume] : volumes) {
    ASSERT_EQ(volume.slices.size(), 1u);
    EXPECT_EQ(volume.slices.begin()->first, 0.0f);
    EXPECT_EQ(volume.slices.begin()->second.front(), 100 * instance++);
  }
  // Two files at a single position is an even split, so only the status line is expected and no
  // warning.
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_EQ(log.Statuses(), (std::vector<std::string>{"Reading series 1.2.3.4.5"}));

  DataSet bare = testdicom::MakeMrImage({});
  // Rows and Columns are removed. The file still yields one volume with one slice, but a matrix of
  // 0 by 0 leaves that slice empty.
  bare.Remove(0x0028, 0x0010).Remove(0x0028, 0x0011);
  zel::SeriesHandler noMatrix;
  noMatrix.AddFile(testdicom::WriteFile(dir.File("bare"), bare).c_str());
  zel::VolumeMap<unsigned short> empty;
  noMatrix.GetVolumes(empty);
  EXPECT_EQ(noMatrix.GetRows(), 0);
  EXPECT_EQ(noMatrix.GetColumns(), 0);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_TRUE(empty.begin()->second.slices.begin()->second.empty());
}

TEST(SeriesHandler, ThePlainReaderYieldsAfterEveryFile) {
  testsupport::TempDir dir;
  zel::SeriesHandler handler;
  for (int i = 1; i <= 3; ++i) {
    MrImage image;
    image.instance = i;
    image.position[2] = i;
    handler.AddFile(testdicom::WriteFile(dir.File("im" + std::to_string(i)), testdicom::MakeMrImage(image)).c_str());
  }
  // The context, the run and the series run are each built from the one before, so they must be
  // declared in this order.
  testsupport::ScriptedContext context;
  zel::ConversionRun run(context);
  zel::SeriesRun series(run, "");
  zel::VolumeMap<short> volumes;
  handler.GetVolumes(volumes, series);
  // Three files, one yield for each.
  EXPECT_EQ(context.Yields(), 3);
  EXPECT_FALSE(handler.IsMosaic());
  EXPECT_EQ(handler.GetNumberOfSlices(), 3);
  // A handler without files answers 0 slices instead of failing.
  EXPECT_EQ(zel::SeriesHandler().GetNumberOfSlices(), 0);
}

// Kind 6 goes with SyngoMosaicHandler, kind 3 with NumarisMosaicHandler and 0 with the plain
// handler. The table changes one condition at a time: the manufacturer is compared with its case
// but may have text after it, the image type must contain MOSAIC, and kind 3 also needs a raw
// matrix of 64, so 128 or no value gives 0.
TEST(SeriesKind, ClassifiesTheFirstFile) {
  struct Case {
    const char* manufacturer;
    const char* version;
    const char* imageType;
    const char* rawMatrix;  // Numaris BASE_RAW_MATRIX_SIZE; empty: absent
    int kind;
  } cases[] = {
      {"SIEMENS", "syngo MR 2004A 4VA25A", "ORIGINAL\\PRIMARY\\M\\ND\\MOSAIC", "", 6},
      {"Siemens", "syngo MR 2004A 4VA25A", "ORIGINAL\\PRIMARY\\M\\ND\\MOSAIC", "", 0},
      {"SIEMENS", "syngo MR 2004A 4VA25A", "ORIGINAL\\PRIMARY\\M\\ND", "", 0},
      {"SIEMENS", "VA13F", "ORIGINAL\\PRIMARY\\MOSAIC", "64", 3},
      {"SIEMENS", "VA13F", "ORIGINAL\\PRIMARY\\MOSAIC", "128", 0},
      {"SIEMENS", "VA13F", "ORIGINAL\\PRIMARY\\MOSAIC", "", 0},
      {"SIEMENS", "VA13F 4VA", "ORIGINAL\\PRIMARY\\MOSAIC", "64", 3},
      {"SIEMENS", "VA13F 4VA", "ORIGINAL\\PRIMARY\\MOSAIC", "128", 0},
      {"SIEMENS Healthineers", "syngo MR 2004A 4VA25A", "MOSAIC", "", 6},
      {"ACME", "VA13F 4VA", "MOSAIC", "64", 0},
      {"", "", "", "", 0},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    MrImage image;
    image.manufacturer = c.manufacturer;
    image.softwareVersion = c.version;
    image.imageType = c.imageType;
    DataSet data = testdicom::MakeMrImage(image);
    // The last row stands for a file that says nothing of its origin: the manufacturer and the
    // software version are both taken out, not left as empty text.
    if (!*c.manufacturer) data.Remove(0x0008, 0x0070).Remove(0x0018, 0x1020);
    if (*c.rawMatrix) {
      // The tag and its value type are looked up by name, so the test does not repeat the private
      // numbers.
      zel::DicomElement entry = testsupport::NumarisEntry("BASE_RAW_MATRIX_SIZE");
      data.Text(entry.tag.group, entry.tag.element, entry.vr, c.rawMatrix);
    }
    std::string path = testdicom::WriteFile(dir.File("im1"), data);
    zel::ProblemList said;
    EXPECT_EQ(zel::GetSeriesKind(path.c_str(), said), c.kind) << c.manufacturer << " / " << c.version << " / " << c.rawMatrix;

    // The factory returns a plain pointer, and the unique_ptr takes ownership of it.
    std::unique_ptr<zel::SeriesHandler> handler(zel::CreateSeriesHandler(path.c_str()));
    // The casts check the class that was really built, not just the number. For kind 0 both must
    // fail.
    EXPECT_EQ(dynamic_cast<zel::NumarisMosaicHandler*>(handler.get()) != nullptr, c.kind == 3);
    EXPECT_EQ(dynamic_cast<zel::SyngoMosaicHandler*>(handler.get()) != nullptr, c.kind == 6);
    EXPECT_EQ(handler->IsMosaic(), c.kind != 0);
    // Choosing a handler does not add the file that was looked at. The caller has to add it too,
    // or the series lacks its first file.
    EXPECT_TRUE(handler->GetSeriesFiles().files.empty());
  }
}

}  // namespace
