/*
 * Formats in a 32-byte stack buffer, ample for a sign, seven digits and an exponent.
 */
#include "series/FloatText.h"

#include <cstdio>

namespace zel {

std::string FloatToText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return text;
}

}  // namespace zel
