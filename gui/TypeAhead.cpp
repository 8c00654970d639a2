/*
 * Grows or restarts the prefix; a gap of exactly 1000 ms extends it.
 */
#include "gui/TypeAhead.h"

namespace zel {

wxString TypeAhead::Type(wxUniChar typed, wxLongLong millis) {
  if (prefix.empty() || millis - last > kPauseMillis) prefix.clear();
  prefix += typed;
  last = millis;
  return prefix;
}

}  // namespace zel
