/*
 * Builds one error line for a series from the counts kept per volume, and does nothing when no
 * file was counted.
 */
#include "series/SetAsideLog.h"

#include "run/SeriesRun.h"

namespace zel {

void SetAsideLog::Report(const std::string& seriesUid, const std::set<VolumeId>& volumes, const char* reason,
                         SeriesRun& series) const {
  if (counts.empty()) return;
  int files = 0;
  std::string numbers;
  int number = 1;
  for (const VolumeId& id : volumes) {
    auto count = counts.find(id);
    if (count != counts.end()) {
      files += count->second;
      if (!numbers.empty()) numbers += ", ";
      numbers += std::to_string(number);
    }
    // Volumes without a count take a number too: when the first and third of three have counts,
    // the text lists "1, 3".
    ++number;
  }
  series.Fail("Series " + std::string(seriesUid.c_str()) + ": " + std::to_string(files) + " " +
              (files == 1 ? "file" : "files") + " set aside in " + (counts.size() == 1 ? "volume" : "volumes") + " " +
              numbers + " (" + reason + ")");
}

}  // namespace zel
