/*
 * Orders and matches volume keys through one shared tuple, so sorting and equality cannot disagree
 * on the fields.
 */
#include "series/VolumeId.h"

#include <tuple>

namespace zel {
namespace {

// Members rank in the order listed; the tuple holds references, so it must not outlive id.
auto Key(const VolumeId& id) {
  return std::tie(id.seriesUid, id.temporalPositionId, id.acquisitionNumber, id.echoNumber,
                  id.sequenceName, id.triggerTime, id.isDerived, id.frameType, id.bValue, id.direction,
                  id.stackId, id.dimensions, id.rows, id.columns, id.orientation, id.unplaced,
                  id.repeat, id.phasePolarity);
}

}  // namespace

bool operator<(const VolumeId& a, const VolumeId& b) { return Key(a) < Key(b); }

bool operator==(const VolumeId& a, const VolumeId& b) { return Key(a) == Key(b); }

bool operator!=(const VolumeId& a, const VolumeId& b) { return !(a == b); }

}  // namespace zel
