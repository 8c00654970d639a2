/*
 * Latches the run's cancel and looks up reader counts.
 */
#include "run/ConversionRun.h"

namespace zel {

bool ConversionRun::IsCancelled() {
  // Once set, the flag answers without asking the context again.
  if (!cancelRequested && context.IsCancelled()) cancelRequested = true;
  return cancelRequested;
}

unsigned ConversionRun::ReadersOf(const std::string& uid) const {
  const auto share = readers.find(uid);
  return share == readers.end() ? 1 : share->second;
}

}  // namespace zel
