/*
 * Builds a window title from a path's last component, adding the dot only when there is an
 * extension.
 */
#include "gui/FileTitle.h"

#include <wx/filename.h>

namespace zel {

wxString FileTitle(const wxString& path) {
  wxString name, extension;
  wxFileName::SplitPath(path, nullptr, &name, &extension);
  return extension.empty() ? name : name + "." + extension;
}

}  // namespace zel
