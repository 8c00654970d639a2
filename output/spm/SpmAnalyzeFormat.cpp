// SPM Analyze in the registry: a writer without command-line options.
#include "output/BuiltInFormats.h"
#include "output/spm/SpmOutputter.h"

namespace zel {

FormatEntry SpmAnalyzeFormat() {
  return {"spm", "SPM Analyze", "SPM Analyze", [](Converter* converter) { return new SpmOutputter(converter); }, {}};
}

}  // namespace zel
