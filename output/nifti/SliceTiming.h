// When the slices of a series were acquired, and NIfTI's name for their order.
#pragma once

#include <vector>

#include "output/nifti/NiftiHeader.h"

namespace zel {

class SeriesHandler;
struct NiftiVolume;

// The acquisition time (s) of each slice of `volume`, in written order (ascending position):
// from the CSA "MosaicRefAcqTimes" of a Siemens mosaic, or from the files' ACQUISITION_TIME
// in a plain volume where they differ. Empty when the DICOM gives no times.
std::vector<double> SliceTimes(SeriesHandler& handler, const NiftiVolume& volume);

// NIfTI's slice order of `times` (sequential or alternating, up or down, each slice at a time
// of its own), its slices and the time between two of them; code 0 for any other order.
NiftiSliceTiming NameSliceOrder(const std::vector<double>& times);

}  // namespace zel
