#include "series/SliceGeometry.h"

#include "dicom/NumberText.h"

namespace zel {

void SliceNormal(const float orientation[6], float normal[3]) {
  const float* r = orientation;
  const float* c = orientation + 3;
  normal[0] = r[1] * c[2] - r[2] * c[1];
  normal[1] = r[2] * c[0] - r[0] * c[2];
  normal[2] = r[0] * c[1] - r[1] * c[0];
}

bool ReadSliceNormal(const std::string& orientation, float normal[3]) {
  float cosines[6];
  const bool complete = ReadNumbers(orientation, 6, cosines);
  SliceNormal(cosines, normal);
  return complete;
}

float DistanceAlongNormal(const float position[3], const float normal[3]) {
  float distance = 0;
  for (int k = 0; k < 3; ++k) distance += position[k] * normal[k];
  return distance;
}

}  // namespace zel
