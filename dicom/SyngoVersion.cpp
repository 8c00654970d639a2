/*
 * Classifies a version by substrings alone; "4VA" is accepted before the "VA13" exclusion is
 * looked at.
 */
#include "dicom/SyngoVersion.h"

namespace zel {

bool IsSyngoVersion(const std::string& softwareVersion) {
  auto contains = [&](const char* part) { return softwareVersion.find(part) != std::string::npos; };
  return contains("4VA") || (contains("syngo MR") && !contains("VA13"));
}

}  // namespace zel
