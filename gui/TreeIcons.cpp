/*
 * Builds the tree icons from compiled-in XPM data.
 */
#include "gui/TreeIcons.h"

#include <wx/bitmap.h>
#include <wx/imaglist.h>

#include "gui/icons/tree_document.xpm"
#include "gui/icons/tree_folder.xpm"
#include "gui/icons/tree_folder_open.xpm"

namespace zel {

wxImageList* CreateTreeImages() {
  // Each Add gives the next index: folder 0, open folder 1, document 2. The caller receives the
  // list.
  auto* images = new wxImageList(16, 16, true, 3);
  images->Add(wxBitmap(tree_folder_xpm));
  images->Add(wxBitmap(tree_folder_open_xpm));
  images->Add(wxBitmap(tree_document_xpm));
  return images;
}

}  // namespace zel
