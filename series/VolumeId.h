// The key that decides which volume of a series a file belongs to, and the order of volumes.
#pragma once

#include <string>

namespace zel {

struct VolumeId {
  std::string seriesUid;
  std::string sequenceName;
  int echoNumber = 0;
  int acquisitionNumber = 0;  // the instance number for Numaris mosaics
  float triggerTime = 0;
  bool isDerived = false;
  int temporalPositionId = 0;
};

// Ordered by series UID, temporal position, acquisition, echo, sequence name, trigger time,
// then original before derived.
bool operator<(const VolumeId& a, const VolumeId& b);
bool operator==(const VolumeId& a, const VolumeId& b);
bool operator!=(const VolumeId& a, const VolumeId& b);

}  // namespace zel
