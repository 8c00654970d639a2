// The title of a window that shows one file: the file name with its extension, without
// the directory.
#pragma once

#include <wx/string.h>

namespace zel {

wxString FileTitle(const wxString& path);

}  // namespace zel
