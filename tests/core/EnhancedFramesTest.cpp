// Multi-frame files as scanners write them: every frame is a slice, placed by its functional
// groups and sorted into the volumes its keys give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/Converter.h"
#include "output/BuiltInFormats.h"
#include "series/SeriesHandler.h"
#include "support/Facts.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

// The volumes of one real series: slice positions along the normal, per volume.
struct RealSeries {
  testsupport::LogCapture log;
  zel::Converter converter{zel::kSpmAnalyzeFormat};
  std::vector<testsupport::FileFacts> facts;
  zel::VolumeMap<unsigned short> volumes;

  explicit RealSeries(const std::string& folder) : facts(testsupport::LoadFacts(folder)) {
    for (const auto& file : facts) EXPECT_TRUE(converter.AddFile(file.path.c_str(), false)) << file.path;
    if (!facts.empty()) Handler().GetVolumes(volumes);
  }
  zel::SeriesHandler& Handler() { return *converter.GetHandler(converter.GetSeriesList().at(0)); }
};

// Position of each frame of a file along the normal of its orientation, as facts.json gives them.
std::vector<double> FramePositions(const testsupport::FileFacts& file) {
  std::vector<double> o;
  for (const std::string& text : file.lists.at("frame_orientation")) o.push_back(std::stod(text));
  const double normal[3] = {o[1] * o[5] - o[2] * o[4], o[2] * o[3] - o[0] * o[5], o[0] * o[4] - o[1] * o[3]};
  std::vector<double> positions;
  for (const std::vector<double>& p : file.tables.at("frame_positions"))
    positions.push_back(p[0] * normal[0] + p[1] * normal[1] + p[2] * normal[2]);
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
    if (series.facts.empty()) GTEST_SKIP() << "fixtures not found";
    ASSERT_EQ(series.volumes.size(), c.volumes);
    // One file per volume, in file order (time points; echoes by their echo time).
    size_t k = 0;
    for (const auto& [id, volume] : series.volumes) {
      EXPECT_EQ(volume.rows, 64);
      EXPECT_EQ(volume.columns, 64);
      ASSERT_EQ(volume.slices.size(), c.slices);
      std::vector<double> expected = FramePositions(series.facts[k++]);
      std::sort(expected.begin(), expected.end());
      std::vector<double> positions;
      for (const auto& slice : volume.slices) positions.push_back(slice.first);
      for (size_t s = 0; s < c.slices; ++s) EXPECT_NEAR(positions[s], expected[s], 1e-3) << s;
      for (const auto& slice : volume.slices) EXPECT_EQ(slice.second.size(), 64u * 64u);
    }
    // From the shared Pixel Measures: the file has no PIXEL_SPACING of its own.
    EXPECT_EQ(series.Handler().GetVoxelSize()[0], c.pixelSpacing);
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
  for (const auto& slice : volume.slices) EXPECT_NEAR(slice.first, 1.2 * k++, 1e-4);
  const std::vector<std::string> info = series.Handler().GetStringInfo();
  const std::vector<std::string> tail(info.end() - 5, info.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Number of volumes: 1", "Number of slices: 10", "Number of files: 1",
                                            "Frames per file: 10", "Frame positions: not stated in the file"}));
}

}  // namespace
