// The pop-up menus of the panel's two trees, by the type of the item under the pointer.
// Their ids are the panel's own (TsPanel), so an item runs the same operation as the
// button or menu command of that name, on the tree's selection.
#pragma once

#include <wx/menu.h>

#include <memory>

namespace zel {

// Input tree: series (3) "Series Info", "View volume", "Remove"; file (4) "View DICOM", "View Image",
// "Series Info"; root, subject and study "Remove".
std::unique_ptr<wxMenu> MakeInputTreeMenu(int itemType);
// Output tree: "Rename" for directory and file items (1 to 4), then "Change root directory".
std::unique_ptr<wxMenu> MakeOutputTreeMenu(int itemType);

}  // namespace zel
