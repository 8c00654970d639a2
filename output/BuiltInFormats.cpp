/*
 * Registers the built-in formats and checks that each gets the index its constant promises.
 */
#include "output/BuiltInFormats.h"

#include <stdexcept>

namespace zel {

void RegisterBuiltInFormats(FormatRegistry& registry) {
  // The chain stops at the first mismatch, so later formats are then not registered.
  const bool inPlace = registry.Register(SpmAnalyzeFormat()) == kSpmAnalyzeFormat &&
                       registry.Register(MetaImageFormat()) == kMetaImageFormat &&
                       registry.Register(BrainVoyagerFormat()) == kBrainVoyagerFormat &&
                       registry.Register(NiftiFormat()) == kNiftiFormat;
  if (!inPlace) throw std::logic_error("the built-in output formats are registered first");
}

}  // namespace zel
