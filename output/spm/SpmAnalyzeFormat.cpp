// SPM Analyze in the registry: a writer without options.
#include "output/BuiltInFormats.h"
#include "output/spm/SpmOutputter.h"

namespace zel {

FormatEntry SpmAnalyzeFormat() {
  return {"spm", "SPM Analyze", "SPM Analyze", std::any(),
          [](const std::any&) -> std::unique_ptr<Outputter> { return std::make_unique<SpmOutputter>(); }, {}};
}

}  // namespace zel
