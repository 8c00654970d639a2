/*
 * Checks where pixels from slices keyed by position land in a cube of 256 cells a side, and how
 * they are scaled to bytes. Scale and axis layout are tested alone; then whole cubes are filled
 * and read back at the flat index from Cell. The expected places follow from the axis rule: the
 * data is centred, with half the free cells, rounded down, before it.
 */
#include "output/bv/VmrCube.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

using zel::CubeAxis;
using zel::VmrCube;
using zel::VmrScale;

// Planes vary slowest, positions fastest. Each argument must lie in 0 to 255, or the index lands
// in another line or plane.
long long Cell(int plane, int line, int position) { return 65536LL * plane + 256LL * line + position; }

template <typename T>
std::map<float, std::vector<T>> MakeSlices(int slices, int rows, int columns,
                                           const std::function<T(int, int, int)>& value) {
  std::map<float, std::vector<T>> result;
  for (int j = 0; j < slices; ++j) {
    // Keys rise with j, so the map's order is the slice order.
    std::vector<T>& slice = result[static_cast<float>(j) * 1.5f];
    slice.resize(static_cast<size_t>(rows) * columns);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) slice[static_cast<size_t>(r) * columns + c] = value(j, r, c);
    }
  }
  return result;
}

TEST(VmrScale, WorkedExampleMaxThousandMinZero) {
  const VmrScale scale = VmrScale::FromRange<unsigned short>(0, 1000);
  EXPECT_EQ(scale.scale, 255.0f / 500.0f);
  EXPECT_EQ(scale.Apply(0), 0);
  EXPECT_EQ(scale.Apply(250), 127);
  // As a float 0.51 is slightly too small: 500 gives 254.999995, truncated to 254. Rounding the
  // product to float first would give 255.
  EXPECT_EQ(scale.Apply(500), 254);
  EXPECT_EQ(scale.Apply(501), 255);
  // 510 is clamped.
  EXPECT_EQ(scale.Apply(1000), 255);
}

TEST(VmrScale, EdgesOfTheRange) {
  // Half the largest value is truncated in the pixel type: -3 * 0.5 gives -1.
  const VmrScale negative = VmrScale::FromRange<signed char>(-100, -3);
  EXPECT_FLOAT_EQ(negative.scale, 255.0f / 99.0f);
  EXPECT_EQ(negative.Apply(-100), 0);
  // 97 * 255 / 99 = 249.8, truncated.
  EXPECT_EQ(negative.Apply(-3), 249);
  // Half the largest value at the smallest: no scaling.
  const VmrScale flat = VmrScale::FromRange<short>(5, 10);
  EXPECT_EQ(flat.scale, 1.0f);
  EXPECT_EQ(flat.Apply(10), 5);
  // Half the largest value below the smallest: the negative results become 0.
  const VmrScale inverted = VmrScale::FromRange<short>(100, 150);
  EXPECT_LT(inverted.scale, 0.0f);
  EXPECT_EQ(inverted.Apply(100), 0);
  // 50 * (255 / -25) = -510.
  EXPECT_EQ(inverted.Apply(150), 0);
}

// The step doubles until extent <= 256 * step; free is 256 minus the truncated extent / step. For
// 511 that is 256 - 255 = 1, though every second cell makes 256 samples; the margin 1 / 2 = 0
// still lets them fit.
TEST(CubeAxis, StepAndFreeCells) {
  const struct {
    int extent, step, free;
  } cases[] = {{1, 1, 255}, {64, 1, 192}, {176, 1, 80}, {256, 1, 0}, {257, 2, 128},
               {300, 2, 106}, {511, 2, 1}, {512, 2, 0}, {513, 4, 128}};
  for (const auto& c : cases) {
    const CubeAxis axis(c.extent);
    EXPECT_EQ(axis.step, c.step) << c.extent;
    EXPECT_EQ(axis.free, c.free) << c.extent;
    EXPECT_LE(axis.free / 2 + axis.Samples(c.extent), 256) << c.extent;
  }
}

TEST(VmrCube, ColumnsRunAlongPlanesRowsAlongLinesSlicesDownFromTheTop) {
  // 2 slices of 3 rows x 2 columns: free cells 254 planes, 253 positions, 254 lines.
  const auto slices = MakeSlices<short>(2, 3, 2, [](int j, int r, int c) {
    // Values run from -200 to -79, never 0, so counting nonzero cells finds exactly the 12
    // written.
    return static_cast<short>(100 * (j + 1) + 10 * r + c - 300);
  });
  VmrCube cube(false, true);
  cube.Fill<short>(slices, 3, 2, VmrScale());
  for (int j = 0; j < 2; ++j) {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 2; ++c) {
        // Slices count down from 255 - 254 / 2 = 128.
        EXPECT_EQ(cube.V16()[Cell(127 + c, 128 - j, 126 + r)], 100 * (j + 1) + 10 * r + c - 300)
            << j << r << c;
      }
    }
  }
  long long filled = 0;
  for (short value : cube.V16()) filled += value != 0;
  EXPECT_EQ(filled, 12);
  EXPECT_TRUE(cube.Vmr().empty());
}

TEST(VmrCube, SagittalSeriesOf176SlicesFillsLines215DownTo40) {
  std::map<float, std::vector<unsigned char>> slices;
  for (int j = 0; j < 176; ++j) slices[j * 1.2f].assign(256 * 256, static_cast<unsigned char>(j + 1));
  VmrCube cube(true, true);
  cube.Fill<unsigned char>(slices, 256, 256, VmrScale());
  for (int line = 0; line < 256; ++line) {
    const int expected = line <= 215 && line >= 40 ? 215 - line + 1 : 0;
    for (int plane : {0, 100, 255}) {
      for (int position : {0, 77, 255}) {
        ASSERT_EQ(cube.V16()[Cell(plane, line, position)], expected) << line;
        ASSERT_EQ(cube.Vmr()[Cell(plane, line, position)], expected) << line;
      }
    }
  }
}

TEST(VmrCube, InPlaneMatrixOf512TakesEverySecondRowAndColumn) {
  // Large products wrap at 65536, but neighbouring columns still differ by 1, so a wrong sample
  // shows.
  auto value = [](int, int r, int c) { return static_cast<unsigned short>(r * 600 + c); };
  const auto slices = MakeSlices<unsigned short>(2, 512, 512, value);
  VmrCube cube(false, true);
  cube.Fill<unsigned short>(slices, 512, 512, VmrScale());
  for (int i : {0, 1, 128, 255}) {
    for (int k : {0, 3, 200, 255}) {
      EXPECT_EQ(cube.V16()[Cell(k, 128, i)], static_cast<short>(value(0, 2 * i, 2 * k)));
      EXPECT_EQ(cube.V16()[Cell(k, 127, i)], static_cast<short>(value(1, 2 * i, 2 * k)));
    }
  }
}

TEST(VmrCube, A256CubeFillsEveryCell) {
  std::map<float, std::vector<unsigned char>> slices;
  for (int j = 0; j < 256; ++j) slices[static_cast<float>(j)].assign(256 * 256, 14);
  VmrCube cube(true, false);
  // Half of 14 is 7, so 14 scales to 510 and is clamped to 255.
  cube.Fill<unsigned char>(slices, 256, 256, VmrScale::FromRange<unsigned char>(0, 14));
  for (unsigned char cell : cube.Vmr()) ASSERT_EQ(cell, 255);
}

TEST(VmrCube, ShortSlicesAreReadOnlyAsFarAsTheyGo) {
  std::map<float, std::vector<unsigned short>> slices;
  slices[0] = {1, 2, 3};  // 2 x 2 declared, 3 values there
  VmrCube cube(false, true);
  cube.Fill<unsigned short>(slices, 2, 2, VmrScale());
  EXPECT_EQ(cube.V16()[Cell(127, 128, 127)], 1);
  EXPECT_EQ(cube.V16()[Cell(128, 128, 127)], 2);
  EXPECT_EQ(cube.V16()[Cell(127, 128, 128)], 3);
  // The missing fourth value leaves its cell at 0.
  EXPECT_EQ(cube.V16()[Cell(128, 128, 128)], 0);
}

}  // namespace
