// The file that a single-file dialog chose, built from its directory and file name.
// The GTK dialog fills GetPath only after it was on screen; the directory and the name
// are there also when the dialog is answered without being shown (the window tests).
#pragma once

#include <wx/filedlg.h>

namespace zel {

wxString ChosenPath(const wxFileDialog& dialog);

}  // namespace zel
