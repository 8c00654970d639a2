// Which Siemens software versions carry the CSA image and series headers.
#pragma once

#include <string>

namespace zel {

// True for the syngo MR software: a version containing "4VA" (syngo MR 2004A), or one
// containing "syngo MR" but not "VA13" (every later syngo MR release: B13, B17, D13, E11...).
bool IsSyngoVersion(const std::string& softwareVersion);

}  // namespace zel
