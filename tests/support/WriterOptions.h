// The options value of a converter's format, as the tests set it: read, edited and handed
// back, so that the converter makes its writer anew from it.
#pragma once

#include <any>
#include <functional>
#include <utility>

#include "convert/Converter.h"

namespace testsupport {

// Edits the options value of the converter's format, which must be an `Options`.
template <class Options>
void EditOptions(zel::Converter& converter, const std::function<void(Options&)>& edit) {
  std::any options = converter.GetFormatOptions();
  edit(std::any_cast<Options&>(options));
  converter.SetFormatOptions(std::move(options));
}

// The options value of the converter's format, which must be an `Options`.
template <class Options>
const Options& OptionsOf(const zel::Converter& converter) {
  return std::any_cast<const Options&>(converter.GetFormatOptions());
}

}  // namespace testsupport
