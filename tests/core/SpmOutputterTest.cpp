/*
 * Writes small synthetic MR series to a temporary directory, converts them with the "spm"
 * converter, and compares the resulting .hdr and .img bytes with expected values at numeric
 * offsets. SpmSeries carries each case: Add stores one data set and hands its file to the
 * converter, Convert writes the pairs into an output directory, and Header and Image read them
 * back by volume number. A file has to be added before Uid or Bases has anything to give, and
 * Convert has to run before Header or Image can read. The last tests cover refused input and files
 * that cannot be created or written.
 */
#include "output/spm/SpmOutputter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "support/DicomWriter.h"
#include "support/FileBytes.h"
#include "support/Messages.h"
#include "support/ScriptedContext.h"
#include "support/TempDir.h"
#include "output/BuiltInFormats.h"
#include "convert/Converter.h"

namespace {

namespace fs = std::filesystem;
using testdicom::DataSet;
using testdicom::MakeMrImage;
using testdicom::MrImage;
using testsupport::Messages;
using testsupport::ScriptedContext;
using testsupport::TempDir;

// The casts to uint8_t keep a byte of 0x80 or more from being sign-extended over the other half.
// The shift binds tighter than the "|", so bytes 00 80 give 0x8000, which is returned as -32768.
int16_t I16(const std::string& bytes, size_t offset) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1]) << 8);
}
// Starts at the most significant byte, offset + 3, and shifts it up as the lower ones follow: 5C
// 01 00 00 becomes 0x15C, or 348.
int32_t I32(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[offset + i]);
  return static_cast<int32_t>(value);
}
// The bits are copied, not cast, because a cast would convert the integer's number: bytes 00 00 80
// 3F are 1.0f, not 1065353216.0f.
float F32(const std::string& bytes, size_t offset) {
  const uint32_t bits = static_cast<uint32_t>(I32(bytes, offset));
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// One series written file by file, converted into its own output directory.
class SpmSeries {
 public:
  zel::Converter converter{"spm"};

  // ASSERT_TRUE can stand here only because the method returns void; when it fails it leaves Add,
  // and the calling test goes on.
  void Add(const DataSet& dataSet, const std::string& name) {
    const std::string path = input.File(name);
    testdicom::WriteFile(path, dataSet);
    ASSERT_TRUE(converter.AddFile(path.c_str(), false));
  }
  // "out" is not created here, so a test can tell from its absence that a refused conversion wrote
  // nothing. Bases needs the closing slash, since it appends the file name directly.
  std::string Dir() const { return (output.Path() / "out").string() + "/"; }
  // Takes the first series only, so the files given to one SpmSeries have to share a series UID.
  // Without a file, at(0) throws.
  std::string Uid() const { return converter.GetSeriesList().at(0); }
  void Convert() { converter.ConvertAll({{Uid(), Dir()}}); }
  void Convert(zel::RunContext& answers) { converter.ConvertAll({{Uid(), Dir()}}, answers); }
  // The base paths of the volumes, in volume order.
  std::vector<std::string> Bases() {
    std::vector<std::string> bases;
    for (const zel::OutputFile& file : converter.GetOutputFiles(Uid())) {
      // Each volume has an .hdr and an .img entry; taking only the first kind gives one base per
      // pair. The list comes from the converter and not from the directory, so it can be asked for
      // before Convert, as the failure test does.
      if (file.extension == "hdr") bases.push_back(Dir() + file.name + file.suffix);
    }
    return bases;
  }
  std::string Header(size_t volume = 0) { return testsupport::ReadFileBytes(Bases().at(volume) + ".hdr"); }
  std::string Image(size_t volume = 0) { return testsupport::ReadFileBytes(Bases().at(volume) + ".img"); }

 private:
  TempDir input, output;
};

// The bytes an ".img" holds for one stored slice: its values from the last to the first.
template <typename T>
std::string Turned(std::vector<T> values) {
  // Whole values change places, while the bytes inside each keep their order: the 16-bit values
  // {1, 2} become 02 00 01 00 on a little-endian host. For a slice stored row by row this reverses
  // both rows and columns. The vector is a copy, so the caller's values stay as they were.
  std::reverse(values.begin(), values.end());
  return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

// Within a slice no value repeats, so a mirrored row or a shifted voxel shows up in the
// comparison.
std::vector<uint16_t> Ramp(size_t count, uint16_t start) {
  std::vector<uint16_t> values(count);
  for (size_t i = 0; i < count; ++i) values[i] = static_cast<uint16_t>(start + i);
  return values;
}

TEST(SpmOutputter, ThreeVolumesOf30SlicesAsThreePairs) {
  const std::string description(100, 'D');
  SpmSeries series;
  std::map<std::pair<int, int>, std::vector<uint16_t>> stored;  // (volume, slice) -> values
  for (int volume = 1; volume <= 3; ++volume) {
    for (int slice = 0; slice < 30; ++slice) {
      MrImage image;
      image.rows = image.columns = 64;
      // Gives 100 to 129, 200 to 229 and 300 to 329, so the file names sort by volume first and
      // then by the loop's slice number.
      image.instance = volume * 100 + slice;
      image.acquisition = volume;
      image.patientName = "DOE^JOHNATHAN";
      image.seriesDescription = description;
      // Position falls as the file name rises, so path order is not slice order.
      image.position[2] = (29 - slice) * 3.3;
      // Values up to 30995: unsigned 16-bit values above 32767 are written as 32-bit ones.
      image.pixels = Ramp(64 * 64, static_cast<uint16_t>(volume * 8000 + slice * 100));
      // Filed under the slice's place by position: loop slice 0 lies at 29 * 3.3 = 95.7 mm and is
      // therefore expected last, as slice 29.
      stored[{volume, 29 - slice}] = image.pixels;
      // These texts come back in the header checks below: the date at 293, the time at 303, the
      // repetition time as pixdim 4, the intercept at 116 and the slope at 112.
      series.Add(MakeMrImage(image)
                     .Text(0x0008, 0x0021, "DA", "20260102")
                     .Text(0x0008, 0x0031, "TM", "093015.123456")
                     .Text(0x0018, 0x0080, "DS", "2000")
                     .Text(0x0028, 0x1052, "DS", "-1024")
                     .Text(0x0028, 0x1053, "DS", "2"),
                 "im" + std::to_string(image.instance));
    }
  }
  series.Convert();

  ASSERT_EQ(series.Bases().size(), 3u);
  for (size_t volume = 0; volume < 3; ++volume) {
    SCOPED_TRACE(volume);
    EXPECT_EQ(fs::path(series.Bases()[volume]).filename(), "DOE^JOHNATHAN_4711_12_" + std::to_string(volume + 1));
    const std::string header = series.Header(volume);
    ASSERT_EQ(header.size(), 348u);
    std::string zeros = header;  // every byte not checked below must be 0
    // Blanks a range once it has been checked. Whatever is still set in the copy at the end was
    // written to a place no check accounts for.
    auto take = [&zeros](size_t offset, size_t size) { std::fill_n(zeros.begin() + offset, size, '\0'); };

    EXPECT_EQ(I32(header, 0), 348);
    take(0, 4);
    // The first entry is the number of dimensions, followed by columns, rows, slices and a single
    // time point, because each volume has a file pair of its own.
    const int16_t dims[] = {4, 64, 64, 30, 1, 0, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(I16(header, 40 + 2 * i), dims[i]) << "dim " << i;
    take(40, 16);
    // Datatype 4 is the signed 16-bit type. The samples are stored unsigned, but the highest is
    // 24000 + 2900 + 4095 = 30995, so they still fit.
    EXPECT_EQ(I16(header, 70), 4);
    EXPECT_EQ(I16(header, 72), 16);
    take(70, 4);
    const float pixdims[] = {0, 0.9375f, 0.9375f, 3.3f, 2000, 0, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(F32(header, 76 + 4 * i), pixdims[i]) << "pixdim " << i;
    take(76, 32);
    // Not taken out of the copy: the final comparison with zeros covers these four bytes again.
    EXPECT_EQ(F32(header, 108), 0.0f);
    EXPECT_EQ(F32(header, 112), 2.0f);
    EXPECT_EQ(F32(header, 116), -1024.0f);
    take(112, 8);
    // The 100 characters are cut to the field's full 80, with no byte kept for a terminating zero.
    EXPECT_EQ(header.substr(148, 80), description.substr(0, 80));
    take(148, 80);
    // Half of each dimension, rounded down: 64 / 2, 64 / 2 and 30 / 2. The field starts at the odd
    // offset 253, so it has to be read byte by byte.
    const int16_t origin[] = {32, 32, 15, 0, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(I16(header, 253 + 2 * i), origin[i]) << "originator " << i;
    take(253, 6);
    EXPECT_EQ(header.substr(283, 10), "DOE^JOHNAT");
    // The length is given because a plain literal would end at its first zero; the eight-character
    // date leaves two zero bytes in the ten-byte field.
    EXPECT_EQ(header.substr(293, 10), std::string("20260102\0\0", 10));
    EXPECT_EQ(header.substr(303, 10), "093015.123");
    take(283, 30);
    EXPECT_EQ(zeros, std::string(348, '\0'));

    const std::string image = series.Image(volume);
    ASSERT_EQ(image.size(), 64u * 64 * 30 * 2);
    for (int slice = 0; slice < 30; ++slice) {
      const std::vector<uint16_t>& values = stored[{static_cast<int>(volume) + 1, slice}];
      // A slice takes 64 * 64 * 2 = 8192 bytes. Slices follow rising position, while the voxels
      // inside each run backwards.
      EXPECT_EQ(image.substr(slice * 8192, 8192), Turned(values)) << "slice " << slice;
      // Repeats the check without Turned, so an error in that helper cannot hide one in the image.
      EXPECT_EQ(static_cast<uint16_t>(I16(image, slice * 8192)), values.back());
    }
  }
}

TEST(SpmOutputter, SingleSliceVolumesKeepTheVoxelSize) {
  SpmSeries single;
  for (int volume = 1; volume <= 2; ++volume) {
    MrImage image;
    image.instance = image.acquisition = volume;
    single.Add(MakeMrImage(image), "im" + std::to_string(volume));
  }
  single.Convert();
  for (size_t volume = 0; volume < 2; ++volume) {
    // Offsets follow from the array starts: 40 + 2 * 3 is the slice count, 76 + 4 * 3 = 88 the
    // slice distance, and 253 + 2 * 2 = 257 the third origin value, where 1 / 2 gives 0.
    EXPECT_EQ(I16(single.Header(volume), 46), 1);
    EXPECT_EQ(F32(single.Header(volume), 88), 3.0f);
    EXPECT_EQ(I16(single.Header(volume), 257), 0);
  }

  // A one-slice volume after a two-slice one keeps the spacing of the earlier volume.
  SpmSeries mixed;
  // Pairs of acquisition number and z position. The measured 4.5 differs from the 3.0 seen above
  // for lone slices, so the header shows which of the two was used for the second volume.
  const std::pair<int, double> files[] = {{1, 0.0}, {1, 4.5}, {2, 0.0}};
  int instance = 0;
  for (const auto& [acquisition, z] : files) {
    MrImage image;
    image.instance = ++instance;
    image.acquisition = acquisition;
    image.position[2] = z;
    mixed.Add(MakeMrImage(image), "im" + std::to_string(instance));
  }
  mixed.Convert();
  EXPECT_EQ(I16(mixed.Header(0), 46), 2);
  EXPECT_EQ(F32(mixed.Header(0), 88), 4.5f);
  EXPECT_EQ(I16(mixed.Header(1), 46), 1);
  EXPECT_EQ(F32(mixed.Header(1), 88), 4.5f);
}

TEST(SpmOutputter, PixelTypeFromBitsAndRepresentation) {
  struct Case {
    uint16_t bits;
    uint16_t representation;
    int16_t datatype;
    int16_t bitpix;
  };
  // Unsigned 16-bit values above 32767 do not fit datatype 4 (signed): 32-bit signed, unchanged.
  const std::vector<uint16_t> values = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 2, 3, 4, 5, 6, 7, 8, 9};
  // Signed 8-bit samples get the same unsigned datatype 2 as unsigned ones, with their bytes
  // unchanged. Signed 16-bit samples keep their bits under datatype 4, so 0xFFFF stands for -1
  // there.
  for (const Case& c : {Case{8, 0, 2, 8}, Case{8, 1, 2, 8}, Case{16, 0, 8, 32}, Case{16, 1, 4, 16}}) {
    SCOPED_TRACE(std::to_string(c.bits) + "/" + std::to_string(c.representation));
    SpmSeries series;
    MrImage image;
    image.bitsAllocated = c.bits;
    image.pixelRepresentation = c.representation;
    image.pixels = values;
    series.Add(MakeMrImage(image), "im");
    series.Convert();
    EXPECT_EQ(I16(series.Header(), 70), c.datatype);
    EXPECT_EQ(I16(series.Header(), 72), c.bitpix);
    if (c.bits == 8) {
      EXPECT_EQ(series.Image(), Turned(std::vector<uint8_t>(values.begin(), values.end())));
    } else if (c.bitpix == 32) {
      // Widening from uint16_t keeps the number, so 0x8000 is expected as 32768 and not as -32768.
      EXPECT_EQ(series.Image(), Turned(std::vector<int32_t>(values.begin(), values.end())));
    } else {
      EXPECT_EQ(series.Image(), Turned(values));
    }
  }
}

TEST(SpmOutputter, RepetitionTimeAndRescaleValues) {
  struct Case {
    const char* slope;      // nullptr: absent
    const char* intercept;
    const char* repetition;
    float funused1, funused2, pixdim4;
  };
  // Absent, empty and unreadable differ: a missing slope or "abc" gives 1, an empty one 0. The
  // intercept "1\\2" is two DICOM values split by a backslash and gives 0, not its first value.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, 1.0f, 0.0f, 0.0f},
      {"", "", "", 0.0f, 0.0f, 0.0f},
      {"0.5", "-3", "2500.5", 0.5f, -3.0f, 2500.5f},
      {"abc", "1\\2", "fast", 1.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.slope ? c.slope : "absent") + " " + (c.repetition ? c.repetition : "absent"));
    DataSet dataSet = MakeMrImage({});
    // A null pointer leaves the element out, while "" writes it with no value; the first two cases
    // depend on that difference.
    if (c.slope) dataSet.Text(0x0028, 0x1053, "DS", c.slope);
    if (c.intercept) dataSet.Text(0x0028, 0x1052, "DS", c.intercept);
    if (c.repetition) dataSet.Text(0x0018, 0x0080, "DS", c.repetition);
    SpmSeries series;
    series.Add(dataSet, "im");
    series.Convert();
    EXPECT_EQ(F32(series.Header(), 112), c.funused1);
    EXPECT_EQ(F32(series.Header(), 116), c.funused2);
    EXPECT_EQ(F32(series.Header(), 92), c.pixdim4);
  }
}

TEST(SpmOutputter, RefusesASeriesWithoutNumericBitsAllocated) {
  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "not a number" : "absent");
    MrImage image;
    image.seriesUid = "1.2.3.4.56";
    DataSet dataSet = MakeMrImage(image).Remove(0x0028, 0x0100);
    // A text type is used because the element's usual binary type could not hold "abc".
    if (present) dataSet.Text(0x0028, 0x0100, "IS", "abc");
    SpmSeries series;
    series.Add(dataSet, "im");
    Messages log;
    EXPECT_EQ(testsupport::ConvertSeries(series.converter, {series.Uid(), series.Dir()}, &log), 0);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{
                                "Cannot convert series 1.2.3.4.56: BITS_ALLOCATED is missing or not a number"});
    EXPECT_FALSE(fs::exists(series.Dir()));
  }
}

TEST(SpmOutputter, AnEmptyUidWritesNothing) {
  SpmSeries series;
  series.Add(MakeMrImage({}), "im");
  Messages log;
  EXPECT_EQ(testsupport::ConvertSeriesAs(series.converter, "", series.Uid(), series.Dir(), &log), 0);
  EXPECT_EQ(log.Statuses(), std::vector<std::string>{"Getting image volumes for "});
  EXPECT_FALSE(fs::exists(series.Dir()));
  // The same converter still converts the series under its real UID, so the 0 above came from the
  // empty UID and not from the input.
  EXPECT_EQ(testsupport::ConvertSeries(series.converter, {series.Uid(), series.Dir()}), 1);
}

TEST(SpmOutputter, FailuresToCreateOrWriteAreReported) {
  SpmSeries series;
  series.Add(MakeMrImage({}), "im");
  const std::string base = series.Bases().at(0);
  // A directory under the header's name makes opening it for writing fail, even for a user whom
  // file permissions would not stop.
  fs::create_directories(base + ".hdr");  // a header that cannot be created
  Messages log;
  ScriptedContext answers({}, zel::OverwriteAnswer::Yes, &log);
  series.Convert(answers);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Cannot create SPM Analyze header file " + base + ".hdr"});
  // The failed header does not keep the image from being written: 4 x 4 voxels of two bytes.
  EXPECT_EQ(series.Image().size(), 4u * 4 * 2);

  fs::remove(base + ".img");
  // On Linux this device can be opened, but writing to it reports a full disk. The image of the
  // first run has to go first, since a link cannot be created over an existing name.
  fs::create_symlink("/dev/full", base + ".img");  // a disk that is full
  log.Clear();
  series.Convert(answers);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Cannot create SPM Analyze header file " + base + ".hdr",
                                                    "Cannot write file " + base + ".img"}));
}

}  // namespace
