#include "output/Outputter.h"
#include "output/SpmOutputter.h"

namespace zel {

Outputter* CreateOutputter(OutputFormat format, Converter* converter) {
  switch (format) {
    case kSpmAnalyzeFormat:
    default:
      return new SpmOutputter(converter);
  }
}

}  // namespace zel
