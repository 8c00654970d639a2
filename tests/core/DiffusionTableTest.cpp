// The diffusion weighting of a series' volumes from each scanner's place for it, and its
// text in FSL's convention.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "series/DiffusionTable.h"
#include "series/SeriesHandler.h"
#include "series/SeriesHandlerFactory.h"
#include "support/EnhancedMr.h"
#include "support/Facts.h"
#include "support/MosaicImage.h"
#include "support/TempDir.h"

namespace {

using testdicom::DataSet;
using testdicom::MrImage;
using Vector = std::array<double, 3>;

std::unique_ptr<zel::SeriesHandler> Load(const std::vector<std::string>& paths) {
  std::unique_ptr<zel::SeriesHandler> handler(zel::CreateSeriesHandler(paths.front().c_str()));
  for (const std::string& path : paths) handler->AddFile(path.c_str());
  return handler;
}

zel::DiffusionTable TableOf(zel::SeriesHandler& handler) {
  return zel::ReadDiffusionTable(handler, handler.GetVolumeIds());
}

Vector Unit(Vector v) {
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return {v[0] / length, v[1] / length, v[2] / length};
}

void ExpectVolumes(const zel::DiffusionTable& table, const std::vector<std::pair<double, Vector>>& expected) {
  ASSERT_EQ(table.volumes.size(), expected.size());
  for (size_t v = 0; v < expected.size(); ++v) {
    SCOPED_TRACE("volume " + std::to_string(v));
    EXPECT_DOUBLE_EQ(table.volumes[v].bValue, expected[v].first);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(table.volumes[v].direction[k], expected[v].second[k], 1e-9);
  }
}

// Two plain files like `base`, volumes of their own by acquisition number, each stating its
// weighting through `state`.
template <typename State>
std::unique_ptr<zel::SeriesHandler> PlainPair(const testsupport::TempDir& dir, const MrImage& base, State state) {
  std::vector<std::string> paths;
  for (int acquisition = 1; acquisition <= 2; ++acquisition) {
    MrImage image = base;
    image.acquisition = image.instance = acquisition;
    DataSet data = testdicom::MakeMrImage(image);
    state(data, acquisition);
    paths.push_back(testdicom::WriteFile(dir.File("image" + std::to_string(acquisition)), data));
  }
  return Load(paths);
}

template <typename State>
std::unique_ptr<zel::SeriesHandler> PlainPair(const testsupport::TempDir& dir, const std::string& manufacturer,
                                              State state) {
  MrImage image;
  image.manufacturer = manufacturer;
  return PlainPair(dir, image, state);
}

TEST(DiffusionTable, StandardElementsOfPlainFiles) {
  testsupport::TempDir dir;
  auto handler = PlainPair(dir, "ACME", [](DataSet& data, int acquisition) {
    data.F64(0x0018, 0x9087, {acquisition == 1 ? 0.0 : 1000.0});
    // Not unit length as stated; a b = 0 volume's direction is dropped.
    data.F64(0x0018, 0x9089, {0, 2, 0});
  });
  const zel::DiffusionTable table = TableOf(*handler);
  ExpectVolumes(table, {{0, {0, 0, 0}}, {1000, {0, 1, 0}}});
  EXPECT_TRUE(table.IsDiffusion());
}

// GE states the direction in the image's axes: along the rows' direction reversed, the
// columns' direction reversed and the normal. Its diffusion images may also carry the
// standard b-value, without the standard direction: the direction is still GE's.
TEST(DiffusionTable, GePrivateElements) {
  testsupport::TempDir dir;
  // Sagittal: rows along (0, 1, 0), columns along (0, 0, -1), the normal (-1, 0, 0).
  MrImage image;
  image.manufacturer = "GE MEDICAL SYSTEMS";
  const double orientation[6] = {0, 1, 0, 0, 0, -1};
  std::copy(orientation, orientation + 6, image.orientation);
  // (0.48, -0.64, 0.6) in the image's axes: -0.48 rows + 0.64 columns + 0.6 normals.
  const Vector expected = {-0.6, -0.48, -0.64};
  for (bool standardB : {false, true}) {
    SCOPED_TRACE(standardB ? "with the standard b-value" : "GE's elements alone");
    auto handler = PlainPair(dir, image, [&](DataSet& data, int acquisition) {
      data.Text(0x0019, 0x0010, "LO", "GEMS_ACQU_01").Text(0x0043, 0x0010, "LO", "GEMS_PARM_01");
      // Later software adds 10^9 to the b-value.
      data.Text(0x0043, 0x1039, "IS", acquisition == 1 ? "0\\8\\0\\0" : "1000000700\\8\\0\\0");
      if (standardB && acquisition == 2) data.F64(0x0018, 0x9087, {700});
      data.Text(0x0019, 0x10bb, "DS", "0.48").Text(0x0019, 0x10bc, "DS", "-0.64").Text(0x0019, 0x10bd, "DS", "0.6");
    });
    ExpectVolumes(TableOf(*handler), {{0, {0, 0, 0}}, {700, expected}});
  }
}

// Siemens XA exports without CSA headers keep the weighting in (0019,100c) and (0019,100e)
// of "SIEMENS MR HEADER", in patient coordinates.
TEST(DiffusionTable, SiemensPrivateElementsWithoutCsa) {
  testsupport::TempDir dir;
  MrImage image;
  image.manufacturer = "Siemens Healthineers";
  image.softwareVersion = "syngo MR XA30";
  image.imageType = "ORIGINAL\\PRIMARY\\DIFFUSION\\NONE\\ND\\MFSPLIT";
  auto handler = PlainPair(dir, image, [](DataSet& data, int acquisition) {
    data.Text(0x0019, 0x0010, "LO", "SIEMENS MR HEADER");
    data.Text(0x0019, 0x100c, "IS", acquisition == 1 ? "0" : "2500");
    if (acquisition == 2) data.F64(0x0019, 0x100e, {0.3, -0.4, 1.2});
  });
  const zel::DiffusionTable table = TableOf(*handler);
  ExpectVolumes(table, {{0, {0, 0, 0}}, {2500, Unit({0.3, -0.4, 1.2})}});
  EXPECT_TRUE(table.IsDiffusion());
}

TEST(DiffusionTable, SeriesWithoutWeightingIsNoDiffusion) {
  testsupport::TempDir dir;
  // GE writes its elements into every image, zeros outside diffusion series; another maker's
  // elements at GE's tags mean nothing.
  for (const char* manufacturer : {"GE MEDICAL SYSTEMS", "ACME"}) {
    SCOPED_TRACE(manufacturer);
    auto handler = PlainPair(dir, manufacturer, [&](DataSet& data, int) {
      data.Text(0x0043, 0x1039, "IS", manufacturer[0] == 'G' ? "0\\0\\0\\0" : "1000\\0\\0\\0");
      data.Text(0x0019, 0x10bb, "DS", "1").Text(0x0019, 0x10bc, "DS", "0").Text(0x0019, 0x10bd, "DS", "0");
    });
    const zel::DiffusionTable table = TableOf(*handler);
    ExpectVolumes(table, {{0, {0, 0, 0}}, {0, {0, 0, 0}}});
    EXPECT_FALSE(table.IsDiffusion());
  }
}

// Siemens keeps the weighting in the CSA image header, and only of images whose type says
// DIFFUSION.
TEST(DiffusionTable, SiemensCsaOfMosaics) {
  testsupport::TempDir dir;
  const struct {
    const char* imageType;
    std::vector<std::pair<double, Vector>> expected;
  } cases[] = {
      {"ORIGINAL\\PRIMARY\\DIFFUSION\\NONE\\ND\\MOSAIC", {{0, {0, 0, 0}}, {1000, Unit({0.3, -0.4, 1.2})}}},
      {"ORIGINAL\\PRIMARY\\M\\ND\\MOSAIC", {{0, {0, 0, 0}}, {0, {0, 0, 0}}}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.imageType);
    std::vector<std::string> paths;
    for (int acquisition = 1; acquisition <= 2; ++acquisition) {
      testdicom::SyngoMosaic mosaic;
      mosaic.softwareVersion = "syngo MR B17";
      testdicom::SetNumberedMosaic(mosaic.image, 2, 4);
      mosaic.imagesInMosaic = "4";
      mosaic.matrixText = "4p*4";
      mosaic.image.acquisition = mosaic.image.instance = acquisition;
      DataSet data = testdicom::MakeSyngoMosaic(mosaic);
      data.Text(0x0008, 0x0008, "CS", c.imageType);
      testdicom::CsaHeader header;
      header.Add("NumberOfImagesInMosaic", {"4"}, 5).Add("AcquisitionMatrixText", {"4p*4"}, 5, "SH");
      header.Add("B_value", {acquisition == 1 ? "0" : "1000"}, 5);
      if (acquisition == 2) header.Add("DiffusionGradientDirection", {"0.3", "-0.4", "1.2"}, 3, "FD");
      else header.Add("DiffusionGradientDirection", {}, 6, "FD");
      testdicom::AddCsaHeaders(data, header.Encode(), "");
      paths.push_back(testdicom::WriteFile(dir.File("m" + std::to_string(++n)), data));
    }
    auto handler = Load(paths);
    ASSERT_TRUE(handler->IsMosaic());
    ExpectVolumes(TableOf(*handler), c.expected);
  }
}

TEST(DiffusionTable, FramesOfEnhancedFiles) {
  testsupport::TempDir dir;
  testdicom::EnhancedMrImage image;
  // Two volumes of two slices, told apart by their weighting.
  for (int f = 0; f < 4; ++f) {
    testdicom::MrFrame frame;
    frame.position = {0, 0, double(f % 2) * 3};
    frame.bValue = f < 2 ? 0 : 800;
    frame.hasDirection = f >= 2;
    frame.direction = {0, 0, -1};
    frame.pixels.assign(16, static_cast<uint16_t>(f));
    image.frames.push_back(frame);
  }
  auto handler = Load({testdicom::WriteEnhancedMrFile(dir.File("enhanced"), image)});
  ExpectVolumes(TableOf(*handler), {{0, {0, 0, 0}}, {800, {0, 0, -1}}});
}

// The two diffusion mosaics of the fixtures: the CSA values as nibabel's CSA reader gives them.
TEST(DiffusionTable, FixtureMosaics) {
  const struct {
    const char* folder;
    std::vector<std::pair<double, Vector>> expected;
  } cases[] = {
      {"mosaic_siemens_b17_dwi_full", {{0, {0, 0, 0}}, {1000, Unit({0.99997449, 0.00505012, -0.00505012})}}},
      {"mosaic_siemens_e11_dwi_nonsquare",
       {{5, Unit({-0.49999994, 0.49999997, 0.70710683})},
        {5, Unit({-0.49999994, 0.49999997, 0.70710683})},
        {1500, Unit({0.99999642, 0.0, 0.00266664})}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    std::vector<std::string> paths;
    for (const testsupport::FileFacts& file : testsupport::LoadFacts(c.folder)) paths.push_back(file.path.string());
    if (paths.empty()) GTEST_SKIP() << "no ../shared/fixtures beside the project";
    std::sort(paths.begin(), paths.end());
    auto handler = Load(paths);
    ExpectVolumes(TableOf(*handler), c.expected);
  }
}

// An oblique image turned 30 degrees about the z axis, voxels of 2 x 2 x 3 mm, its j axis
// either as turned (determinant positive: FSL negates i) or reversed (negative: it does not).
// LPS (-1, 0, 0) is RAS (1, 0, 0): along i by cos 30 and along j by -sin 30 (turned j) or
// +sin 30 (reversed j). LPS (0, 0, 1) is RAS (0, 0, 1): along k alone.
TEST(DiffusionTable, FslDirectionsOfAnObliqueImage) {
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  const double turned[3][3] = {{2 * c, -2 * s, 0}, {2 * s, 2 * c, 0}, {0, 0, 3}};
  const double reversed[3][3] = {{2 * c, 2 * s, 0}, {2 * s, -2 * c, 0}, {0, 0, 3}};
  zel::DiffusionTable table;
  table.volumes = {{0, {0, 0, 0}}, {1000, {-1, 0, 0}}, {2000, {0, 0, 1}}};
  const struct {
    const char* name;
    const double (*matrix)[3];
    std::vector<Vector> expected;
  } cases[] = {
      {"turned", turned, {{0, 0, 0}, {-c, -s, 0}, {0, 0, 1}}},
      {"reversed", reversed, {{0, 0, 0}, {c, s, 0}, {0, 0, 1}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<Vector> directions = zel::FslDirections(table, k.matrix);
    ASSERT_EQ(directions.size(), k.expected.size());
    for (size_t v = 0; v < directions.size(); ++v)
      for (int a = 0; a < 3; ++a) EXPECT_NEAR(directions[v][a], k.expected[v][a], 1e-12) << v << " " << a;
  }
  EXPECT_EQ(zel::FslBvalText(table), "0 1000 2000\n");
  EXPECT_EQ(zel::FslBvecText(zel::FslDirections(table, turned)), "0 -0.866025 0\n0 -0.5 0\n0 0 1\n");
}

}  // namespace
