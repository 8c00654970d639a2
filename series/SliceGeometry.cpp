/*
 * Computes slice normals and positions along them.
 */
#include "series/SliceGeometry.h"

#include "dicom/NumberText.h"

namespace zel {

bool ReadSliceNormal(const std::string& orientation, float normal[3]) {
  float cosines[6];
  const bool complete = ReadNumbers(orientation, 6, cosines);
  // Runs even for an incomplete text, so `normal` is filled in when the result is false.
  SliceNormal(cosines, normal);
  return complete;
}

// The dot product: position (0, 0, 12) with normal (0, 0, 1) gives 12.
float DistanceAlongNormal(const float position[3], const float normal[3]) {
  float distance = 0;
  for (int k = 0; k < 3; ++k) distance += position[k] * normal[k];
  return distance;
}

}  // namespace zel
