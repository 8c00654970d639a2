/*
 * Sums up the files set aside in a series and logs them as one error line.
 */
#include "series/SetAsideLog.h"

#include <wx/log.h>

namespace zel {

void SetAsideLog::Report(const std::string& seriesUid, const std::set<VolumeId>& volumes,
                         const char* reason) const {
  if (counts.empty()) return;
  int files = 0;
  std::string numbers;
  int number = 1;
  // The number advances for volumes without a count too: with 2 files in the first of three
  // volumes and 1 in the third, the line gives 3 files in volumes "1, 3".
  for (const VolumeId& id : volumes) {
    auto count = counts.find(id);
    if (count != counts.end()) {
      files += count->second;
      if (!numbers.empty()) numbers += ", ";
      numbers += std::to_string(number);
    }
    ++number;
  }
  wxLogError("Series %s: %d %s set aside in %s %s (%s)", seriesUid.c_str(), files, files == 1 ? "file" : "files",
             counts.size() == 1 ? "volume" : "volumes", numbers.c_str(), reason);
}

}  // namespace zel
