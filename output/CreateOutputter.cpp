/*
 * Makes a new writer, owned by the caller, for the chosen format; a value with no case of its own
 * gets the SPM writer.
 */
#include "output/BvOutputter.h"
#include "output/MetaOutputter.h"
#include "output/Outputter.h"
#include "output/SpmOutputter.h"

namespace zel {

Outputter* CreateOutputter(OutputFormat format, Converter* converter) {
  switch (format) {
    case kMetaImageFormat:
      return new MetaOutputter(converter);
    case kBrainVoyagerFormat:
      return new BvOutputter(converter);
    case kSpmAnalyzeFormat:
    default:
      return new SpmOutputter(converter);
  }
}

}  // namespace zel
