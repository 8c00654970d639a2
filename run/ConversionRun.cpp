#include "run/ConversionRun.h"

namespace zel {

ConversionRun::ConversionRun(RunContext& context)
    : context(context), log(context.GetLog() ? context.GetLog() : wxLog::GetActiveTarget()) {}

bool ConversionRun::IsCancelled() {
  if (!cancelRequested && context.IsCancelled()) cancelRequested = true;
  return cancelRequested;
}

}  // namespace zel
