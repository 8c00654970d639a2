/*
 * Turns core bytes into window text and back; a failed UTF-8 decoding is recognised by its empty
 * result.
 */
#include "gui/DisplayText.h"

namespace zel {

wxString ToDisplay(const std::string& bytes) {
  wxString text = wxString::FromUTF8(bytes.c_str());
  if (text.empty() && !bytes.empty() && bytes[0] != '\0')
    text = wxString(bytes.c_str(), wxConvISO8859_1);
  return text;
}

std::string FromDisplay(const wxString& text) { return text.utf8_string(); }

}  // namespace zel
