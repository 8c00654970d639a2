/*
 * Joins the dialog's directory and file name into one path.
 */
#include "gui/ChosenPath.h"

#include <wx/filename.h>

namespace zel {

wxString ChosenPath(const wxFileDialog& dialog) {
  return wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
}

}  // namespace zel
