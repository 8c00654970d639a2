// SPM Analyze in the registry: a writer without command-line options.
#include "output/BuiltInFormats.h"
#include "output/SpmOutputter.h"

namespace zel {

FormatEntry SpmAnalyzeFormat() {
  return {"spm", "SPM Analyze", "SPM Analyze", [](Converter* converter) { return new SpmOutputter(converter); }, {}};
}

}  // namespace zel
