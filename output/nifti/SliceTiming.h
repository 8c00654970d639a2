// When the slices of a series were acquired, and NIfTI's name for their order.
#pragma once

#include <string>
#include <vector>

#include "output/nifti/NiftiHeader.h"

namespace zel {

class SeriesHandler;
struct NiftiVolume;

// The slice times (s from the first slice) of an image whose first volume is
// `volumes[first]`, in written order (ascending position). They come from the CSA
// "MosaicRefAcqTimes" of a Siemens mosaic; in GE files from TRIGGER_TIME, or else from the
// RTIA timer where it is set in every slice; otherwise from the files' ACQUISITION_TIME (a
// frame's own in an enhanced file) where those tell the slices apart. A volume's list with a
// time outside [0, repetitionTime) (seconds; no upper bound for 0) is not used: the next
// volume's is, else none. Empty when the files give no times.
struct SliceTimes {
  std::vector<double> times;
  // Why the first volume's list was not used ("...; those of volume 2 are used"); empty when
  // it was, or when it had none.
  std::string notUsed;
};
SliceTimes FindSliceTimes(SeriesHandler& handler, const std::vector<NiftiVolume>& volumes, size_t first,
                          double repetitionTime);

// NIfTI's slice order of `times` (sequential or alternating, up or down, each slice at a time
// of its own), its slices and the time between two of them; code 0 for any other order.
NiftiSliceTiming NameSliceOrder(const std::vector<double>& times);

}  // namespace zel
