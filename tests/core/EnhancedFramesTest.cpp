// Multi-frame files as scanners write them: every frame is a slice, placed by its functional
// groups and sorted into the volumes its keys give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "convert/Converter.h"
#include "output/BuiltInFormats.h"
#include "output/meta/MetaOptions.h"
#include "series/SeriesHandler.h"
#include "support/EnhancedMr.h"
#include "support/Facts.h"
#include "support/FileBytes.h"
#include "support/Messages.h"
#include "support/TempDir.h"
#include "support/WriterOptions.h"

namespace {

namespace fs = std::filesystem;

// The volumes of one real series: slice positions along the normal, per volume.
struct RealSeries {
  // Gathers what adding the files and reading the volumes reports; the handler's messages join it
  // in the constructor.
  testsupport::Messages log;
  zel::Converter converter{"spm"};
  std::vector<testsupport::FileFacts> facts;
  zel::VolumeMap<unsigned short> volumes;

  // Missing fixtures leave `facts` and `volumes` empty instead of failing: Handler() takes the
  // first series of the list and would throw on an empty one, so the volumes are read only when
  // files were found. Each test therefore checks `facts` before it looks at anything else.
  explicit RealSeries(const std::string& folder) : facts(testsupport::LoadFacts(folder)) {
    for (const auto& file : facts) EXPECT_TRUE(converter.AddFile(file.path.c_str(), false, &log)) << file.path;
    if (!facts.empty()) log.Add(Handler().GetVolumes(volumes));
  }
  // Looks the first series up anew on each call; `at` throws if no file was added.
  zel::SeriesHandler& Handler() { return *converter.GetHandler(converter.GetSeriesList().at(0)); }
};

// Position of each frame of a file along the normal of its orientation, as facts.json gives them.
std::vector<double> FramePositions(const testsupport::FileFacts& file) {
  // Six direction cosines, the row direction in o[0..2] and the column direction in o[3..5]. The
  // normal is their cross product: {1,0,0, 0,1,0} gives (0, 0, 1), so a frame at (-10, -10, 5)
  // lies at 5 along it.
  std::vector<double> o;
  for (const std::string& text : file.lists.at("frame_orientation")) o.push_back(std::stod(text));
  const double normal[3] = {o[1] * o[5] - o[2] * o[4], o[2] * o[3] - o[0] * o[5], o[0] * o[4] - o[1] * o[3]};
  std::vector<double> positions;
  for (const std::vector<double>& p : file.tables.at("frame_positions"))
    positions.push_back(p[0] * normal[0] + p[1] * normal[1] + p[2] * normal[2]);
  // Still in stored frame order, which need not be spatial order; the caller sorts before
  // comparing.
  return positions;
}

TEST(EnhancedFrames, RealSiemensXa30SeriesGiveEveryFrameAsASlice) {
  const struct {
    const char* folder;
    size_t volumes, slices;
    float pixelSpacing;
  } cases[] = {{"enhanced_siemens_xa30_asl", 7, 12, 4.0f}, {"enhanced_siemens_xa30_fieldmap", 2, 33, 3.375f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    RealSeries series(c.folder);
    // Skipping returns from the whole test, so if this folder is missing the folders after it are
    // not tried either.
    if (series.facts.empty()) GTEST_SKIP() << "fixtures not found";
    ASSERT_EQ(series.volumes.size(), c.volumes);
    // One file per volume, in file order (time points; echoes by their echo time).
    size_t k = 0;
    // `k` walks the files in step with the volumes, so this also checks that the volumes' keys
    // sort the way the facts list the files.
    for (const auto& [id, volume] : series.volumes) {
      EXPECT_EQ(volume.rows, 64);
      EXPECT_EQ(volume.columns, 64);
      // Has to stop the test on a mismatch, since the loop below indexes `positions` up to
      // c.slices.
      ASSERT_EQ(volume.slices.size(), c.slices);
      // Sorted because the slices of a volume are walked by ascending position, whatever order the
      // file stores its frames in.
      std::vector<double> expected = FramePositions(series.facts[k++]);
      std::sort(expected.begin(), expected.end());
      std::vector<double> positions;
      for (const auto& slice : volume.slices) positions.push_back(slice.first);
      for (size_t s = 0; s < c.slices; ++s) EXPECT_NEAR(positions[s], expected[s], 1e-3) << s;
      for (const auto& slice : volume.slices) EXPECT_EQ(slice.second.size(), 64u * 64u);
    }
    // From the shared Pixel Measures: the file has no PIXEL_SPACING of its own.
    EXPECT_EQ(series.Handler().GetVoxelSize()[0], c.pixelSpacing);
    // Both in-plane sizes are the same in these series, so this pair of checks cannot tell a swap
    // of the two.
    EXPECT_EQ(series.Handler().GetVoxelSize()[1], c.pixelSpacing);
  }
}

TEST(EnhancedFrames, ABareMultiFrameFileIsOneStackAlongTheIdentityNormal) {
  RealSeries series("multiframe_emri_small");
  if (series.facts.empty()) GTEST_SKIP() << "fixtures not found";
  ASSERT_EQ(series.volumes.size(), 1u);
  const zel::Volume<unsigned short>& volume = series.volumes.begin()->second;
  ASSERT_EQ(volume.slices.size(), 10u);
  // Frame k at k times SPACING_BETWEEN_SLICES (1.2 mm).
  int k = 0;
  // Walks the slices from the lowest position up: 0, 1.2, 2.4 and so on to 10.8 for the tenth. The
  // tolerance absorbs rounding in the products.
  for (const auto& slice : volume.slices) EXPECT_NEAR(slice.first, 1.2 * k++, 1e-4);
  const std::vector<std::string> info = series.Handler().GetStringInfo();
  // Compares the last five lines as a block, so their order counts and a line added after them
  // would fail the test.
  const std::vector<std::string> tail(info.end() - 5, info.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Number of volumes: 1", "Number of slices: 10", "Number of files: 1",
                                            "Frames per file: 10", "Frame positions: not stated in the file"}));
}

using testdicom::EnhancedMrImage;
using testdicom::MrFrame;

// A 4 x 4 frame at `z` whose sixteen values are all `value`.
MrFrame Frame(double z, uint16_t value) {
  // Sixteen 16-bit values make 32 bytes, the step by which Frames::Convert walks an image file. As
  // a slice is filled with one value, its first value is enough to tell which frame it came from.
  MrFrame frame;
  frame.position = {{-10, -10, z}};
  frame.pixels.assign(16, value);
  return frame;
}

// One written Analyze volume.
struct Written {
  std::string name;  // without ".hdr"
  int slices = 0;
  // The three voxel sizes in header order; the last one is the distance between slices.
  float pixdim[3] = {0, 0, 0};
  float slope = 0, intercept = 0;
  std::vector<uint16_t> firstValues;  // each slice's first value, slices in file order
};

// Enhanced files converted by one Converter.
class Frames {
 public:
  // Messages of adding, of the info text and of the run all end here, so a test can compare the
  // complete list of errors.
  testsupport::Messages log;
  zel::Converter converter{"spm"};

  // The file must be accepted even when its frame counts are wrong, as those are refused only by
  // the run. The path is returned because error lines begin with it. Two images in one test need
  // different names, or both go to the same path.
  std::string Add(const EnhancedMrImage& image, const std::string& name = "enhanced.dcm") {
    const std::string path = input.File(name);
    testdicom::WriteEnhancedMrFile(path, image);
    EXPECT_TRUE(converter.AddFile(path.c_str(), false, &log));
    return path;
  }
  std::string Uid() { return converter.GetSeriesList().at(0); }
  // Asking for the info can leave messages held for the series; they are taken afterwards so that
  // they reach the log too.
  std::vector<std::string> Info() {
    const std::vector<std::string> info = converter.GetStringInfo(Uid());
    log.Add(converter.TakeHeld(Uid()));
    return info;
  }
  // Messages held since the files were added are taken before converting, which keeps the log in
  // the order things happened. Only the first series is converted.
  zel::RunResult Run() {
    log.Add(converter.TakeHeld());
    const zel::RunResult result = converter.ConvertAll({{Uid(), output.Path().string() + "/"}});
    log.Add(result);
    return result;
  }
  // The Analyze volumes written, in name order.
  std::vector<Written> Convert() {
    // The result is dropped here; a failed run shows as missing volumes and as errors in `log`.
    Run();
    std::vector<Written> written;
    for (const auto& entry : fs::directory_iterator(output.Path())) {
      if (entry.path().extension() != ".hdr") continue;
      const std::string header = testsupport::ReadFileBytes(entry.path().string());
      std::string base = entry.path().string();
      // Swaps the four characters of ".hdr" for ".img", the data file of the same Analyze pair.
      base.replace(base.size() - 4, 4, ".img");
      const std::string image = testsupport::ReadFileBytes(base);
      Written volume;
      volume.name = entry.path().stem().string();
      int16_t slices = 0;
      // Byte 46 of an Analyze header is dim[3], the number of slices. The values are copied out
      // with memcpy as the buffer gives no alignment, and are taken in the machine's own byte
      // order.
      std::memcpy(&slices, header.data() + 46, 2);
      volume.slices = slices;
      // Twelve bytes from pixdim[1] on; pixdim[0], at byte 76, is no voxel size.
      std::memcpy(volume.pixdim, header.data() + 80, sizeof volume.pixdim);
      // SPM keeps its scale factor at byte 112 and the intercept at byte 116, in fields plain
      // Analyze leaves unused.
      std::memcpy(&volume.slope, header.data() + 112, 4);
      std::memcpy(&volume.intercept, header.data() + 116, 4);
      // One step per 4 x 4 slice of 16-bit values: an image of 128 bytes is read at 0, 32, 64 and
      // 96 and gives four first values. It holds for frames of that size only.
      for (size_t offset = 0; offset + 32 <= image.size(); offset += 32) {
        uint16_t value;
        std::memcpy(&value, image.data() + offset, 2);
        volume.firstValues.push_back(value);
      }
      written.push_back(volume);
    }
    // A directory is listed in no particular order, so tests could not index the volumes without
    // this. Names compare as text, which would put "_10" before "_2"; the tests here write at most
    // three volumes.
    std::sort(written.begin(), written.end(), [](const Written& a, const Written& b) { return a.name < b.name; });
    return written;
  }
  // Any entry counts, so a temporary left behind by a refused run fails this as well.
  bool WroteNothing() { return fs::is_empty(output.Path()); }

 private:
  // Kept apart so that the output folder holds nothing but what the run wrote.
  testsupport::TempDir input, output;
};

// The length is compared first: with a shorter `text` the subtraction would wrap around and
// `compare` would throw.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(EnhancedFrames, AWholeRunInOneFileGivesAVolumePerTemporalIndexWhateverTheFrameOrder) {
  // 3 time points x 4 slices, stored shuffled; frame (t, s) holds the value 10 t + s.
  EnhancedMrImage image;
  for (int t = 0; t < 3; ++t) {
    for (int s = 0; s < 4; ++s) {
      // The value names its frame: time point 2, slice 3 holds 23 and lies at z = 7.5.
      MrFrame frame = Frame(2.5 * s, static_cast<uint16_t>(10 * t + s));
      frame.temporalIndex = t + 1;
      frame.stackId = "1";
      frame.inStackPosition = s + 1;
      // Stack, position in the stack, time point, each counted from 1 and in the order of
      // `image.dimensions` below.
      frame.dimensionValues = {1, static_cast<uint32_t>(s + 1), static_cast<uint32_t>(t + 1)};
      image.frames.push_back(frame);
    }
  }
  image.dimensions = {{0x00209056, 0x00209111}, {0x00209057, 0x00209111}, {0x00209128, 0x00209111}};
  // A fixed seed, so a failure can be repeated with the same frame order.
  std::shuffle(image.frames.begin(), image.frames.end(), std::mt19937(5));
  Frames frames;
  frames.Add(image);
  const std::vector<Written> written = frames.Convert();
  ASSERT_EQ(written.size(), 3u);
  for (int t = 0; t < 3; ++t) {
    EXPECT_TRUE(EndsWith(written[t].name, "_" + std::to_string(t + 1))) << written[t].name;
    EXPECT_EQ(written[t].slices, 4);
    // Volume t must hold 10 t to 10 t + 3 in rising order, for t = 1 that is 10, 11, 12, 13. A
    // frame in the wrong volume changes the tens, a frame in the wrong slice the units.
    EXPECT_EQ(written[t].firstValues, (std::vector<uint16_t>{uint16_t(10 * t), uint16_t(10 * t + 1),
                                                              uint16_t(10 * t + 2), uint16_t(10 * t + 3)}));
    EXPECT_FLOAT_EQ(written[t].pixdim[2], 2.5f) << "spacing from the frame positions";
  }
  EXPECT_TRUE(frames.log.Errors().empty());
  const std::vector<std::string> info = frames.Info();
  EXPECT_NE(std::find(info.begin(), info.end(), "Frames per file: 12"), info.end());
  // The counterpart of the tests whose files state no positions: here the note must be absent.
  EXPECT_EQ(std::find(info.begin(), info.end(), "Frame positions: not stated in the file"), info.end());
}

TEST(EnhancedFrames, InterleavedMagnitudeAndFieldMapFramesAreTwoVolumesWithTheirOwnRescale) {
  // Philips-like: one file, magnitude and field-map frames alternating at every position,
  // told apart by their frame type and a private dimension, each with its own rescale.
  EnhancedMrImage image;
  for (int s = 0; s < 3; ++s) {
    for (int type = 0; type < 2; ++type) {
      // Positions run 8, 4, 0 while the in-stack position rises, so sorting by position and
      // keeping the stored order give opposite results. Magnitude frames hold 0 to 2, field-map
      // frames 100 to 102.
      MrFrame frame = Frame(4.0 * (2 - s), static_cast<uint16_t>(100 * type + s));
      frame.frameType = type == 0 ? "ORIGINAL\\PRIMARY\\M_FFE\\M_FFE" : "ORIGINAL\\PRIMARY\\B0\\B0";
      frame.rescaleSlope = type == 0 ? "1" : "2.5";
      frame.rescaleIntercept = type == 0 ? "0" : "-4096";
      frame.stackId = "1";
      frame.inStackPosition = s + 1;
      frame.dimensionValues = {1, static_cast<uint32_t>(s + 1), static_cast<uint32_t>(type + 1)};
      image.frames.push_back(frame);
    }
  }
  image.dimensions = {{0x00209056, 0x00209111}, {0x00209057, 0x00209111}, {0x20051011, 0x2005140F}};
  Frames frames;
  frames.Add(image);
  const std::vector<Written> written = frames.Convert();
  ASSERT_EQ(written.size(), 2u);
  // Frame types the naming rules do not tell apart are numbered, in volume order.
  EXPECT_TRUE(EndsWith(written[0].name, "_t1")) << written[0].name;
  // The field map comes first although the file starts with a magnitude frame: volume order is not
  // stored order.
  EXPECT_TRUE(EndsWith(written[1].name, "_t2")) << written[1].name;
  // Slices ascend along the normal: the file stores them descending.
  EXPECT_EQ(written[0].firstValues, (std::vector<uint16_t>{102, 101, 100}));
  EXPECT_EQ(written[1].firstValues, (std::vector<uint16_t>{2, 1, 0}));
  // The two volumes must not share a rescale: a slope taken once for the whole file would fail one
  // of these pairs.
  EXPECT_FLOAT_EQ(written[0].slope, 2.5f);
  EXPECT_FLOAT_EQ(written[0].intercept, -4096.0f);
  EXPECT_FLOAT_EQ(written[1].slope, 1.0f);
  EXPECT_FLOAT_EQ(written[1].intercept, 0.0f);
  const std::vector<std::string> info = frames.Info();
  const std::vector<std::string> tail(info.end() - 2, info.end());
  // The info numbers the volumes as the written names do, so volume 1 is the field map here too.
  EXPECT_EQ(tail, (std::vector<std::string>{"Rescale of volume 1: slope 2.5, intercept -4096",
                                            "Rescale of volume 2: slope 1, intercept 0"}));
}

TEST(EnhancedFrames, OnlySharedGroupsPlaceScaleAndSizeEveryFrame) {
  EnhancedMrImage image;
  // Without per-frame groups the position set by Frame() has no place in the file, and the shared
  // groups have to supply everything.
  image.perFrameGroups = false;
  // Rows along x and columns along -z, so the normal is (0, 1, 0) and not the z axis.
  image.sharedOrientation = {{1, 0, 0, 0, 0, -1}};
  image.pixelSpacing = "0.5\\0.75";
  image.sliceThickness = "2";
  image.sharedRescaleSlope = "3";
  image.sharedRescaleIntercept = "-1";
  // The values count the frames in stored order, the only order left when no frame has a position.
  for (int k = 0; k < 3; ++k) image.frames.push_back(Frame(0, static_cast<uint16_t>(k + 1)));
  Frames frames;
  frames.Add(image);
  const std::vector<Written> written = frames.Convert();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].firstValues, (std::vector<uint16_t>{1, 2, 3})) << "stacked in stored order";
  EXPECT_FLOAT_EQ(written[0].pixdim[0], 0.5f);
  EXPECT_FLOAT_EQ(written[0].pixdim[1], 0.75f);
  // With no positions to measure between, the thickness of 2 takes the place of the slice
  // distance.
  EXPECT_FLOAT_EQ(written[0].pixdim[2], 2.0f) << "one slice thickness apart";
  EXPECT_FLOAT_EQ(written[0].slope, 3.0f);
  EXPECT_FLOAT_EQ(written[0].intercept, -1.0f);
  const std::vector<std::string> info = frames.Info();
  EXPECT_NE(std::find(info.begin(), info.end(), "Frame positions: not stated in the file"), info.end());
}

TEST(EnhancedFrames, FramesThatDoNotMatchTheirFileRefuseTheSeries) {
  const struct {
    const char* what;
    // -1 leaves the count as the frames give it. The pixel data is always 3 frames of 32 bytes, 96
    // in all: 4 frames would need 128 and 2 would need 64. The second case lowers both counts, so
    // the items agree with the frames and only the pixels can be at fault.
    int numberOfFrames, perFrameItems;
    std::string line;  // after "<path>: "
  } cases[] = {
      {"one frame more than the pixels", 4, -1, "4 frames do not fit the pixel data (96 bytes)"},
      {"one frame fewer than the pixels", 2, 2, "2 frames do not fit the pixel data (96 bytes)"},
      {"fewer per-frame items than frames", -1, 2, "2 per-frame items for 3 frames"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EnhancedMrImage image;
    for (int k = 0; k < 3; ++k) image.frames.push_back(Frame(k, 7));
    image.numberOfFrames = c.numberOfFrames;
    image.perFrameItems = c.perFrameItems;
    Frames frames;
    const std::string path = frames.Add(image);
    const zel::RunResult result = frames.Run();
    // Exactly one error, led by the file's path: the refusal is not repeated for each frame or
    // volume.
    EXPECT_EQ(frames.log.Errors(), std::vector<std::string>{path + ": " + c.line});
    EXPECT_TRUE(frames.WroteNothing());
    // Guards the access to the first element below; a refused series still has its entry in the
    // result.
    ASSERT_EQ(result.series.size(), 1u);
    EXPECT_TRUE(result.series[0].refused);
  }
}

TEST(EnhancedFrames, AHeaderThatListsFilesRefusesMultiFrameFiles) {
  EnhancedMrImage image;
  for (int k = 0; k < 3; ++k) image.frames.push_back(Frame(k, 7));
  Frames frames;
  // The format is chosen before its options are edited, as MetaOptions belong to this format.
  frames.converter.SetOutputFormat("meta");
  testsupport::EditOptions<zel::MetaOptions>(frames.converter,
                                             [](zel::MetaOptions& options) { options.headerOnly = true; });
  frames.Add(image);
  frames.Run();
  EXPECT_EQ(frames.log.Errors(), std::vector<std::string>{
                                     "Series 1.2.3.4.5 holds multi-frame files: a header that lists its files cannot "
                                     "describe its frames. No MetaImage header written."});
  // The refusal covers the whole output, not just the header.
  EXPECT_TRUE(frames.WroteNothing());
}

}  // namespace
