// Text of the core (bytes: UTF-8 paths, DICOM values in whatever character set the file
// uses) as the windows show it, and back.
#pragma once

#include <wx/string.h>

#include <string>

namespace zel {

// UTF-8 when the bytes are valid UTF-8, otherwise read as ISO 8859-1 (the character set of
// most older DICOM files), so that a name never shows up empty.
wxString ToDisplay(const std::string& bytes);
// The UTF-8 bytes of a label.
std::string FromDisplay(const wxString& text);

}  // namespace zel
