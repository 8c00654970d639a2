/*
 * For k = 4 the list "1\0\0\0\1\0" gives 1, its fifth number; the skipped separator is not checked
 * to be a backslash.
 */
#include "series/NumberList.h"

#include <sstream>

namespace zel {

float ReadListNumber(const std::string& text, int k) {
  std::istringstream in(text);
  float number = 0;
  for (int i = 0; i <= k; ++i) {
    if (!(in >> number)) return 0;
    in.ignore(1);
  }
  return number;
}

}  // namespace zel
