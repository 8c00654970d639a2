// Type-ahead in a list: the characters typed in quick succession make a prefix, and the
// list goes to the first entry that begins with it.
#pragma once

#include <wx/longlong.h>
#include <wx/string.h>

namespace zel {

class TypeAhead {
 public:
  // A pause longer than this between two characters starts a new prefix.
  static constexpr long kPauseMillis = 1000;

  // Adds `typed`, typed at `millis` (a clock in milliseconds), and gives the prefix typed so far.
  wxString Type(wxUniChar typed, wxLongLong millis);

 private:
  wxString prefix;
  wxLongLong last = 0;
};

}  // namespace zel
