/*
 * Fills an empty registry with the four formats; the first one registered is what FirstKey and
 * FindOrFirst fall back to.
 */
#include "output/BuiltInFormats.h"

#include <stdexcept>

namespace zel {

void RegisterBuiltInFormats(FormatRegistry& registry) {
  if (registry.HasFormats()) throw std::logic_error("the built-in output formats are registered first");
  registry.Register(SpmAnalyzeFormat());
  registry.Register(MetaImageFormat());
  registry.Register(BrainVoyagerFormat());
  registry.Register(NiftiFormat());
}

}  // namespace zel
