// "Save image" of the picture windows: a save-file dialog, then the picture as BMP, JPEG or
// TIFF by the chosen name's extension. What goes wrong is said in a message box parented to
// the window that asked, and in that window's status bar through the log.
#pragma once

#include <wx/frame.h>
#include <wx/image.h>

namespace zel {

void SavePicture(const wxImage& picture, wxFrame* asking);

}  // namespace zel
