// The volumes of a series as NIfTI images place, scale and group them, worked out from the
// header records alone (no pixel data), so that the list of planned files and the written
// files agree.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "output/nifti/NiftiGeometry.h"
#include "series/SliceScales.h"
#include "series/VolumeId.h"

namespace zel {

class SeriesHandler;


struct NiftiVolume {
  VolumeId id;
  int rows = 0;
  int columns = 0;
  int samples = 1;  // 3 for colour: red, green and blue of each voxel side by side
  int slices = 0;
  NiftiGeometry geometry;
  // The rescale of every slice, by the position the volume's slices are keyed by.
  SliceScales scales;
  // When every slice of a plain volume was acquired (s since midnight: a frame's Frame
  // Acquisition DateTime, else its file's ACQUISITION_TIME), in written order; empty for a mosaic.
  std::vector<double> acquisitionTimes;
  // Their files' TRIGGER_TIME (ms) and GE RTIA timer (s), in written order; empty for a mosaic.
  std::vector<double> triggerTimes;
  std::vector<double> timerTimes;
  // The file (and frame of a multi-frame file, else -1) of the first written slice.
  const std::string* firstPath = nullptr;
  int firstFrame = -1;
};

// Every volume of the series, in volume order.
std::vector<NiftiVolume> PlaceVolumes(SeriesHandler& handler);

// Volumes that make one image: the same shape, echo, derived flag, frame type, phase
// polarity and affine.
// Each group lists the indices of its volumes in `volumes`, in order; groups come in the
// order of their first volumes.
std::vector<std::vector<size_t>> GroupVolumes(const std::vector<NiftiVolume>& volumes);

// The echo time (ms) of a volume's first slice; 0 when it has none.
double EchoTimeOf(SeriesHandler& handler, const NiftiVolume& volume);

}  // namespace zel
