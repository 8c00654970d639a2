// Colour images (three samples a pixel) are written as RGB where a format has it, and refused
// with a line where it does not: never as grey values.
#include <gtest/gtest.h>
#include <nifti1.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/Converter.h"
#include "output/meta/MetaOptions.h"
#include "support/DicomWriter.h"
#include "support/EnhancedMr.h"
#include "support/FileBytes.h"
#include "support/Messages.h"
#include "support/ScriptedContext.h"
#include "support/TempDir.h"
#include "support/WriterOptions.h"

namespace {

namespace fs = std::filesystem;
using testdicom::DataSet;

// The red, green and blue of each of `pixels` pixels, side by side.
std::vector<uint8_t> Interleaved(size_t pixels) {
  // Pixel 0 gets 1, 2, 3, pixel 1 gets 11, 12, 13, and so on. No value repeats for the 4 or 8
  // pixels used here, so a swapped sample or pixel shows up in a byte comparison.
  std::vector<uint8_t> rgb;
  for (size_t p = 0; p < pixels; ++p)
    for (uint8_t s = 0; s < 3; ++s) rgb.push_back(static_cast<uint8_t>(10 * p + s + 1));
  return rgb;
}

// The same samples as planes: all red, then all green, then all blue.
std::vector<uint8_t> Planes(const std::vector<uint8_t>& rgb) {
  // Sample s of pixel p moves from 3 * p + s to s * pixels + p. With 4 pixels, the green of pixel
  // 2 (value 22) goes from index 7 to index 6.
  const size_t pixels = rgb.size() / 3;
  std::vector<uint8_t> planes(rgb.size());
  for (size_t p = 0; p < pixels; ++p)
    for (size_t s = 0; s < 3; ++s) planes[s * pixels + p] = rgb[3 * p + s];
  return planes;
}

// Takes the data set by value, so the caller's grey image stays as it was. `planar` must match the
// layout of `bytes`: 0 for samples side by side, 1 for planes.
DataSet AsColour(DataSet data, const std::string& photometric, uint16_t planar, const std::vector<uint8_t>& bytes) {
  return data.U16(0x0028, 0x0002, {3})
      .Text(0x0028, 0x0004, "CS", photometric)
      .U16(0x0028, 0x0006, {planar})
      .U16(0x0028, 0x0100, {8})
      .U16(0x0028, 0x0101, {8})
      .U16(0x0028, 0x0102, {7})
      .Pixels8(bytes);
}

// The image is 2 x 2, so `bytes` must hold 12 values: four pixels of three samples.
DataSet ColourImage(const std::string& photometric, uint16_t planar, const std::vector<uint8_t>& bytes) {
  testdicom::MrImage image;
  image.rows = image.columns = 2;
  image.bitsAllocated = 8;
  return AsColour(testdicom::MakeMrImage(image), photometric, planar, bytes);
}

// `bytes` holds both frames one after the other: 2 frames x 4 pixels x 3 samples = 24 values.
DataSet EnhancedColour(const std::vector<uint8_t>& bytes) {
  testdicom::EnhancedMrImage image;
  image.rows = image.columns = 2;
  image.bitsAllocated = 8;
  image.bitsStored = 8;
  image.highBit = 7;
  for (int k = 0; k < 2; ++k) {
    testdicom::MrFrame frame;
    frame.position = {0, 0, 3.0 * k};
    // Grey placeholders of the right size for a 2 x 2 frame; AsColour supplies the real samples
    // for the whole image below.
    frame.pixels.assign(4, 0);
    image.frames.push_back(frame);
  }
  return AsColour(testdicom::MakeEnhancedMrImage(image), "RGB", 0, bytes);
}

struct Written {
  std::string image;   // the bytes of the one image written, empty when none
  std::string header;  // the bytes of its separate header, empty when none
  std::vector<std::string> errors;
};

// Runs one file through a fresh converter and reads the results back into memory, because the
// temporary folder goes away when this returns.
Written Convert(const std::string& format, const DataSet& data, const std::string& sopClass = std::string(),
                bool headerOnly = false) {
  testsupport::TempDir dir;
  const std::string path = dir.File("in/colour.dcm");
  fs::create_directories(dir.File("in"));
  testdicom::FileOptions options;
  options.mediaStorageSopClass = sopClass;
  testdicom::WriteFile(path, data, options);
  zel::Converter converter(format);
  if (headerOnly)
    testsupport::EditOptions<zel::MetaOptions>(converter, [](zel::MetaOptions& options) { options.headerOnly = true; });
  testsupport::Messages log;
  // EXPECT rather than ASSERT, since a gtest ASSERT can only be used in a function that returns
  // void.
  EXPECT_TRUE(converter.AddFile(path.c_str(), false, &log));
  const std::string uid = converter.GetSeriesList().at(0);
  // A fixed output name lets the code below look for S.nii, S.img and the others without knowing
  // how a name is made from the series.
  converter.SetOutputName(uid, "S");
  testsupport::ConvertSeries(converter, {uid, dir.File("out/")}, &log);
  Written written{std::string(), std::string(), log.Errors()};
  // The formats use different extensions, so the names are simply tried in turn. A file that is
  // missing leaves its string empty, which is how a refused conversion looks to the tests.
  for (const char* name : {"S.nii", "S.img", "S.raw"})
    if (fs::exists(dir.File("out/") + name)) written.image = testsupport::ReadFileBytes(dir.File("out/") + name);
  for (const char* name : {"S.hdr", "S.mhd"})
    if (fs::exists(dir.File("out/") + name)) written.header = testsupport::ReadFileBytes(dir.File("out/") + name);
  return written;
}

TEST(ColourImage, NiftiHoldsRgb24OfTheDecodedSamples) {
  const std::vector<uint8_t> rgb = Interleaved(4), twoFrames = Interleaved(8);
  // Y 100, Cb 128, Cr 228 is red 240, green 29, blue 100.
  const std::vector<uint8_t> ybr = {100, 128, 228, 0, 128, 128, 255, 128, 128, 50, 128, 128};
  // `voxels` is the RGB expected after decoding. For the first YBR pixel, red is 100 + 1.402 x 100
  // = 240 and green 100 - 0.714 x 100 = 29, rounded; the other three have Cb = Cr = 128 and so
  // come out grey, with all samples equal to Y.
  const struct {
    const char* name;
    DataSet data;
    std::vector<uint8_t> voxels;
    const char* sopClass;
  } cases[] = {
      {"RGB, pixel by pixel", ColourImage("RGB", 0, rgb), rgb, ""},
      {"RGB, plane by plane", ColourImage("RGB", 1, Planes(rgb)), rgb, ""},
      {"YBR_FULL", ColourImage("YBR_FULL", 0, ybr), {240, 29, 100, 0, 0, 0, 255, 255, 255, 50, 50, 50}, ""},
      {"enhanced, two frames", EnhancedColour(twoFrames), twoFrames, "1.2.840.10008.5.1.4.1.1.4.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Written written = Convert("nifti", c.data, c.sopClass);
    EXPECT_EQ(written.errors, std::vector<std::string>{});
    // 348 bytes of header and 4 that announce extensions come before the voxels in a single-file
    // NIfTI. The check must stop the test here, or the memcpy below could read past the end.
    ASSERT_GE(written.image.size(), 352u);
    nifti_1_header header;
    std::memcpy(&header, written.image.data(), sizeof header);
    EXPECT_EQ(header.datatype, NIFTI_TYPE_RGB24);
    EXPECT_EQ(header.bitpix, 24);
    EXPECT_EQ(header.dim[1], 2);
    EXPECT_EQ(header.dim[2], 2);
    // vox_offset is a float in NIfTI-1, hence the cast. Taking everything up to the end of the
    // file also catches surplus bytes after the voxels.
    EXPECT_EQ(written.image.substr(static_cast<size_t>(header.vox_offset)),
              std::string(c.voxels.begin(), c.voxels.end()));
  }
}

// The samples as the DICOM holds them, interleaved, written slice after slice: each slice as
// is into MetaImage, turned by 180 degrees pixel by pixel into SPM Analyze.
TEST(ColourImage, MetaImageAndAnalyzeHoldTheRgbSamples) {
  const std::vector<uint8_t> rgb = Interleaved(4), twoFrames = Interleaved(8);
  // The pixels of each slice of four from the last to the first, each pixel's samples in order.
  auto turned = [](const std::vector<uint8_t>& samples) {
    // A slice is 4 pixels x 3 samples = 12 bytes. Reversing the pixel order of a 2 x 2 slice turns
    // it by 180 degrees, so the output starts with pixel 3 (31, 32, 33). The condition `p-- > 0`
    // runs from 3 down to 0 without wrapping the unsigned counter.
    std::vector<uint8_t> out;
    for (size_t slice = 0; slice < samples.size() / 12; ++slice)
      for (size_t p = 4; p-- > 0;)
        for (size_t s = 0; s < 3; ++s) out.push_back(samples[12 * slice + 3 * p + s]);
    return out;
  };
  const struct {
    const char* name;
    DataSet data;
    std::vector<uint8_t> samples;
    const char* sopClass;
  } cases[] = {
      {"RGB, pixel by pixel", ColourImage("RGB", 0, rgb), rgb, ""},
      {"RGB, plane by plane", ColourImage("RGB", 1, Planes(rgb)), rgb, ""},
      {"enhanced, two frames", EnhancedColour(twoFrames), twoFrames, "1.2.840.10008.5.1.4.1.1.4.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 12 samples make one slice and 24 make two; kept as text because it is searched for in the
    // header.
    const std::string slices = c.samples.size() == 12 ? "1" : "2";
    const Written meta = Convert("meta", c.data, c.sopClass);
    EXPECT_EQ(meta.errors, std::vector<std::string>{});
    EXPECT_EQ(meta.image, std::string(c.samples.begin(), c.samples.end()));
    // The line end is part of the search, so a longer DimSize line does not match by its
    // beginning.
    EXPECT_NE(meta.header.find("DimSize = 2 2 " + slices + "\r\n"), std::string::npos) << meta.header;
    EXPECT_NE(meta.header.find("ElementNumberOfChannels = 3\r\nElementType = MET_UCHAR\r\n"), std::string::npos)
        << meta.header;

    const Written spm = Convert("spm", c.data, c.sopClass);
    EXPECT_EQ(spm.errors, std::vector<std::string>{});
    const std::vector<uint8_t> expected = turned(c.samples);
    EXPECT_EQ(spm.image, std::string(expected.begin(), expected.end()));
    // The fixed offsets below, up to byte 73, are only read once the header is known to have its
    // full 348 bytes.
    ASSERT_EQ(spm.header.size(), 348u);
    // Analyze 7.5 keeps dim at byte 40, datatype at 70 and bitpix at 72. dim[0] is the number of
    // dimensions, so columns, rows and slices are dim[1] to dim[3].
    int16_t dim[4], datatype, bitpix;
    std::memcpy(dim, spm.header.data() + 40, sizeof dim);
    std::memcpy(&datatype, spm.header.data() + 70, sizeof datatype);
    std::memcpy(&bitpix, spm.header.data() + 72, sizeof bitpix);
    EXPECT_EQ(datatype, 128);  // Analyze 7.5 RGB
    EXPECT_EQ(bitpix, 24);
    EXPECT_EQ(dim[1], 2);
    EXPECT_EQ(dim[2], 2);
    EXPECT_EQ(std::to_string(dim[3]), slices);
  }
}

TEST(ColourImage, HeaderOnlyMetaImageRefusesColour) {
  // The last argument switches on headerOnly; the same image without it is converted in the test
  // above.
  const Written written = Convert("meta", ColourImage("RGB", 0, Interleaved(4)), "", true);
  EXPECT_EQ(written.errors, std::vector<std::string>{"Series 1.2.3.4.5 holds colour images: a header that lists its "
                                                     "files describes grey values only. No MetaImage header written."});
}

TEST(ColourImage, BrainVoyagerRefusesColour) {
  const Written written = Convert("bv", ColourImage("RGB", 0, Interleaved(4)));
  EXPECT_EQ(written.errors, std::vector<std::string>{
                                "Series 1.2.3.4.5 holds colour images: BrainVoyager takes grey values only. "
                                "No BrainVoyager file written."});
  EXPECT_EQ(written.image, "");
}

}  // namespace
