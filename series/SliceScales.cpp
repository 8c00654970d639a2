/*
 * Gathers the rescale of each planned slice of a volume and tells whether the slices differ in it.
 */
#include "series/SliceScales.h"

#include "series/SeriesHandler.h"

namespace zel {

SliceScale ScaleOf(const SliceFacts& slice) { return {slice.rescaleSlope, slice.rescaleIntercept}; }

SliceScales PlannedScales(SeriesHandler& handler, const VolumeId& id) {
  SliceScales scales;
  if (handler.IsMosaic()) return scales;
  const auto planned = handler.GetVolumePlan().volumes.find(id);
  if (planned == handler.GetVolumePlan().volumes.end()) return scales;
  // Plan order matters: assignment lets a later slice replace an earlier one at the same position.
  for (const PlannedSlice& slice : planned->second.slices)
    scales[slice.position] = ScaleOf(handler.GetSeriesFiles().RecordOf(*slice.path).Slice(slice.frame));
  return scales;
}

// Compares exactly, without a tolerance; an empty map does not vary.
bool ScalesVary(const SliceScales& scales) {
  for (const auto& entry : scales) {
    if (entry.second != scales.begin()->second) return true;
  }
  return false;
}

}  // namespace zel
