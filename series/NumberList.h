// Numbers out of multi-valued text elements such as "1\0\0\0\1\0".
#pragma once

#include <string>

namespace zel {

// Number k (from 0) of a backslash-separated list: k + 1 numbers are read one after the
// other, skipping one character after each. 0 when the list has no number k.
float ReadListNumber(const std::string& text, int k);

}  // namespace zel
