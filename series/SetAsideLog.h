// Counts, while a series is read, the files whose data a later file of the same volume
// replaced, and reports them in one error line of the series.
#pragma once

#include <map>
#include <set>
#include <string>

#include "series/VolumeId.h"

namespace zel {

class SeriesRun;

class SetAsideLog {
 public:
  void Count(const VolumeId& id) { ++counts[id]; }
  // Fails `series` with "Series <uid>: <n> file(s) set aside in volume(s) <numbers>
  // (<reason>)" when any file was counted; volumes are numbered from 1 in the order of
  // `volumes`.
  void Report(const std::string& seriesUid, const std::set<VolumeId>& volumes, const char* reason,
              SeriesRun& series) const;

 private:
  std::map<VolumeId, int> counts;
};

}  // namespace zel
