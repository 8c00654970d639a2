// The rescale (RESCALE_SLOPE, RESCALE_INTERCEPT) of each slice of a plain volume, which the
// writers follow where the slices of one volume differ in it.
#pragma once

#include <map>

#include "series/VolumeId.h"

namespace zel {

class SeriesHandler;
struct SliceFacts;

struct SliceScale {
  double slope = 1;
  double intercept = 0;
  bool operator==(const SliceScale& other) const { return slope == other.slope && intercept == other.intercept; }
  bool operator!=(const SliceScale& other) const { return !(*this == other); }
};

// By the position the volume's slices are keyed by.
using SliceScales = std::map<float, SliceScale>;

SliceScale ScaleOf(const SliceFacts& slice);
// The rescale of every planned slice (file or frame) of the plain volume `id`, a later one at
// a position taking the place of the one before, as it does when the volume is read; empty
// for a mosaic, whose slices are the tiles of one file.
SliceScales PlannedScales(SeriesHandler& handler, const VolumeId& id);
// Whether any slice's rescale differs from the first's.
bool ScalesVary(const SliceScales& scales);

}  // namespace zel
