// Numbers from DICOM value texts: the whole text must be a number (trailing whitespace
// allowed); independent of the locale.
#pragma once

#include <cstdint>
#include <string>

namespace zel {

// A decimal integer, or else a float truncated toward zero within the 32-bit range.
bool ParseInt32(const std::string& text, int32_t& out);
bool ParseFloat(const std::string& text, float& out);

}  // namespace zel
