// The voxels of one volume of a NIfTI image, as its header describes them: each slice in
// ascending position, row after row as stored; a missing slice, or the missing end of a short
// one, is zeros, so that the file keeps its layout.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "output/nifti/NiftiFile.h"
#include "output/nifti/NiftiVolumes.h"
#include "series/Volume.h"

namespace zel {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "voxels are written as the host stores them, which must be little-endian");

// The values of one slice of `placed`, as its header describes it.
inline size_t SliceValues(const NiftiVolume& placed) {
  return static_cast<size_t>(std::max(placed.rows, 0)) * std::max(placed.columns, 0) * std::max(placed.samples, 1);
}

// The slices as U, through the converter `convertAt(position)` gives for each (`values` a slice).
template <typename U, typename T, typename ConvertAt>
void WriteVoxels(NiftiFile& file, const Volume<T>& volume, size_t values, int slices, ConvertAt convertAt) {
  std::vector<U> buffer(values);
  auto slice = volume.slices.begin();
  for (int k = 0; k < slices; ++k) {
    std::fill(buffer.begin(), buffer.end(), U());
    if (slice != volume.slices.end()) {
      const size_t stored = std::min(slice->second.size(), values);
      const auto convert = convertAt(slice->first);
      for (size_t i = 0; i < stored; ++i) buffer[i] = convert(slice->second[i]);
      ++slice;
    }
    file.Write(buffer.data(), buffer.size() * sizeof(U));
  }
}

// The same for stored values, which go out as they stand: whole slices from the volume, zeros
// only where a slice is missing or short.
template <typename T>
void WriteStoredVoxels(NiftiFile& file, const Volume<T>& volume, size_t values, int slices) {
  const std::vector<T> zeros(values);
  auto slice = volume.slices.begin();
  for (int k = 0; k < slices; ++k) {
    size_t stored = 0;
    if (slice != volume.slices.end()) {
      stored = std::min(slice->second.size(), values);
      file.Write(slice->second.data(), stored * sizeof(T));
      ++slice;
    }
    file.Write(zeros.data(), (values - stored) * sizeof(T));
  }
}

// The volume `placed` of an image of `slices` slices, read as `volume`: as real values after
// each slice's rescale when `real`.
template <typename T>
void WriteVolumeVoxels(NiftiFile& file, const NiftiVolume& placed, const Volume<T>& volume, bool real, int slices) {
  if (!real) {
    WriteStoredVoxels(file, volume, SliceValues(placed), slices);
    return;
  }
  WriteVoxels<float>(file, volume, SliceValues(placed), slices, [&](float position) {
    const auto scale = placed.scales.find(position);
    const SliceScale rescale = scale == placed.scales.end() ? SliceScale() : scale->second;
    return [rescale](T value) { return static_cast<float>(double(value) * rescale.slope + rescale.intercept); };
  });
}

}  // namespace zel
