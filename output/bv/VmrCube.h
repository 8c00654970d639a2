// The 256 x 256 x 256 cubes of a BrainVoyager anatomical volume: the 8-bit ".vmr"
// cube with its scaling and the 16-bit ".v16" cube of the stored values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel {

// Maps stored values to the 8 bits of a ".vmr": 0 at the smallest value, 255 from
// halfway to the largest value on.
struct VmrScale {
  double min = 0;
  float scale = 1.0f;

  // Computed from the smallest and largest value of a volume.
  template <typename T>
  static VmrScale FromRange(T smallest, T largest) {
    VmrScale result;
    result.min = smallest;
    T half = static_cast<T>(largest * 0.5);
    long long span = static_cast<long long>(half) - static_cast<long long>(smallest);
    if (span != 0) result.scale = 255.0f / static_cast<float>(span);
    return result;
  }
  // The cell for a stored value: truncated, negative results 0, above 255 255.
  uint8_t Apply(double value) const {
    double cell = value * scale - min * scale;
    if (cell <= 0) return 0;
    if (cell >= 255) return 255;
    return static_cast<uint8_t>(cell);
  }
};

// How one extent of the volume fits into the 256 cells of an axis: every `step`-th
// sample is taken, and `free` cells stay empty (half of them before the data).
struct CubeAxis {
  int step = 1;
  int free = 0;
  explicit CubeAxis(int extent);
  int Samples(int extent) const { return extent > 0 ? (extent + step - 1) / step : 0; }
};

class VmrCube {
 public:
  static const int kSide = 256;
  static const int kCells = kSide * kSide * kSide;

  // Zero cubes: the 8-bit one when `withVmr`, the 16-bit one when `withV16`.
  VmrCube(bool withVmr, bool withV16);

  // Places the slices (in ascending position, each `rows` x `columns` values row after
  // row) into the cubes: columns along the planes, rows along each line, slices down
  // the lines from the top, centred on all three axes. `scale` fills the 8-bit cube.
  template <typename T, typename Slices>
  void Fill(const Slices& slices, int rows, int columns, const VmrScale& scale);

  const std::vector<uint8_t>& Vmr() const { return vmr; }
  const std::vector<int16_t>& V16() const { return v16; }

 private:
  std::vector<uint8_t> vmr;
  std::vector<int16_t> v16;
};

template <typename T, typename Slices>
void VmrCube::Fill(const Slices& slices, int rows, int columns, const VmrScale& scale) {
  const CubeAxis columnAxis(columns), rowAxis(rows), sliceAxis(static_cast<int>(slices.size()));
  const int columnSamples = columnAxis.Samples(columns);
  const int rowSamples = rowAxis.Samples(rows);
  const long long planeStride = kSide * kSide;
  // The first sample's cell; each further column adds a plane, each row one cell,
  // each slice goes one line up.
  const long long first =
      planeStride * (columnAxis.free / 2) + kSide * (kSide - 1 - sliceAxis.free / 2) + rowAxis.free / 2;
  int sliceIndex = 0;
  int j = 0;
  for (const auto& entry : slices) {
    if (sliceIndex++ % sliceAxis.step != 0) continue;
    const std::vector<T>& values = entry.second;
    const long long lineStart = first - static_cast<long long>(kSide) * j++;
    // Column by column, so that the cells of one line are written one after the other.
    for (int k = 0; k < columnSamples; ++k) {
      const long long line = lineStart + planeStride * k;
      const size_t columnOffset = static_cast<size_t>(k) * columnAxis.step;
      for (int i = 0; i < rowSamples; ++i) {
        const size_t source = static_cast<size_t>(i) * rowAxis.step * columns + columnOffset;
        if (source >= values.size()) break;
        const T value = values[source];
        if (!vmr.empty()) vmr[line + i] = scale.Apply(value);
        if (!v16.empty()) v16[line + i] = static_cast<int16_t>(value);
      }
    }
  }
}

}  // namespace zel
