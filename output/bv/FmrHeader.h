// The values of a BrainVoyager functional project (".fmr") and its text.
#pragma once

#include <string>

namespace zel {

struct FmrHeader {
  int nrOfVolumes = 0;
  int nrOfSlices = 0;
  int nrOfSkippedVolumes = 0;
  std::string prefix;
  int tr = 0;
  int resolutionX = 0;
  int resolutionY = 0;
  float inplaneResolutionX = 0;
  float inplaneResolutionY = 0;
  float sliceThickness = 0;
  float voxelDepth = 0;  // distance of slice centres; the slice gap is what the thickness leaves

  // TR shared out over the slices (0 without slices).
  int GetInterSliceTime() const;
  // The side of the smallest square grid that holds every slice.
  int GetLayoutSize() const;
  // The distance between slices beyond their thickness, never negative.
  float GetSliceGap() const;
  // The ".fmr" text, every line ending in CR LF, values from column 27.
  std::string Format() const;
};

}  // namespace zel
