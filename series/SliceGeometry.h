// Where slices lie: the normal of their plane (SliceNormal, beside the facts of a slice), a
// slice's position along it, and the distance between the first two slices of a volume. The
// handlers, the writers and the series texts all take the geometry from here.
#pragma once

#include <iterator>
#include <string>

#include "dicom/FrameFacts.h"

namespace zel {

// The normal from an IMAGE_ORIENTATION_PATIENT text, from its six numbers (0 for the ones
// missing). False when the text does not hold all six.
bool ReadSliceNormal(const std::string& orientation, float normal[3]);

// The position of a slice along the normal.
float DistanceAlongNormal(const float position[3], const float normal[3]);

// The distance between the first two of `slices` (a map from position along the normal);
// `spacing` is left as it is for fewer than two.
template <typename Slices>
void TakeSliceSpacing(const Slices& slices, float& spacing) {
  if (slices.size() < 2) return;
  auto first = slices.begin();
  spacing = std::next(first)->first - first->first;
}

}  // namespace zel
