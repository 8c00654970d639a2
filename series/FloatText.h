// Floating-point numbers as the information text shows them.
#pragma once

#include <string>

namespace zel {

// General format with 7 significant digits and no trailing zeros: 0.9375, 3.75, 2, 0.3333333.
std::string FloatToText(float value);

}  // namespace zel
