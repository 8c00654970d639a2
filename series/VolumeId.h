// The key that decides which volume of a series a file belongs to, and the order of volumes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zel {

struct VolumeId {
  std::string seriesUid;
  std::string sequenceName;
  int echoNumber = 0;
  int acquisitionNumber = 0;  // the instance number for Numaris mosaics
  float triggerTime = 0;
  bool isDerived = false;
  int temporalPositionId = 0;
  // The frames of multi-frame files are told apart by these too; defaults for other files.
  std::string frameType;
  float bValue = 0;
  std::array<int, 3> direction{};  // diffusion gradient direction in steps of 1e-4
  std::string stackId;
  std::vector<uint32_t> dimensions;  // Dimension Index Values of the dimensions that separate volumes
  // The image's geometry: files of another matrix or orientation form volumes of their own.
  int rows = 0;
  int columns = 0;
  std::array<int, 6> orientation{};  // IMAGE_ORIENTATION_PATIENT in steps of 1e-4
  // Slices without a position: they share the position "none", in volumes of their own apart
  // from the slices of the same key that have one.
  bool unplaced = false;
  // A plain volume whose positions each hold several files is split in acquisition order:
  // its parts are repeats 1, 2, ...; 0 for a volume that is not split.
  int repeat = 0;
  // Volumes acquired with reversed phase encoding (dicom/PhasePolarity) are images of their own.
  int phasePolarity = 0;  // 1 forward, -1 reversed, 0 not stated
};

// Ordered by series UID, temporal position, acquisition, echo, sequence name, trigger time,
// original before derived, frame type, b-value, direction, stack, dimensions, then rows,
// columns, orientation, placed before unplaced, repeat, and phase polarity.
bool operator<(const VolumeId& a, const VolumeId& b);
bool operator==(const VolumeId& a, const VolumeId& b);
bool operator!=(const VolumeId& a, const VolumeId& b);

}  // namespace zel
