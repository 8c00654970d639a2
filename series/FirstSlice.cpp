/*
 * Mosaic series are answered from the file table, whose map order makes the first match the
 * smallest path; other series from the volume plan. A volume found in neither way keeps the
 * defaults, a null record and frame -1.
 */
#include "series/FirstSlice.h"

#include "series/SeriesHandler.h"

namespace zel {

FirstSlice FindFirstSlice(SeriesHandler& handler, const VolumeId& volume) {
  FirstSlice first;
  const SeriesFiles& files = handler.GetSeriesFiles();
  if (handler.IsMosaic()) {
    for (const auto& [path, id] : files.files) {
      if (id != volume) continue;
      first.record = files.GetRecord(path);
      break;
    }
    return first;
  }
  const auto planned = handler.GetVolumePlan().volumes.find(volume);
  if (planned == handler.GetVolumePlan().volumes.end() || planned->second.slices.empty()) return first;
  const PlannedSlice& slice = planned->second.slices.front();
  first.record = files.GetRecord(*slice.path);
  first.frame = slice.frame;
  return first;
}

}  // namespace zel
