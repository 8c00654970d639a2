/*
 * Builds a new menu on each call, with entries chosen by the item's type, and passes ownership to
 * the caller, who must keep it alive while it is open.
 */
#include "gui/PopupMenus.h"

#include "gui/TsPanel.h"

namespace zel {

std::unique_ptr<wxMenu> MakeInputTreeMenu(int itemType) {
  auto menu = std::make_unique<wxMenu>();
  switch (itemType) {
    case 3:
      menu->Append(TsPanel::seriesInfoItemId, "Series Info");
      menu->Append(TsPanel::viewVolumeItemId, "View volume");
      menu->Append(TsPanel::removeId, "Remove");
      break;
    case 4:
      menu->Append(TsPanel::viewDicomItemId, "View DICOM");
      menu->Append(TsPanel::viewImageItemId, "View Image");
      menu->Append(TsPanel::seriesInfoItemId, "Series Info");
      break;
    default:
      menu->Append(TsPanel::removeId, "Remove");
      break;
  }
  return menu;
}

std::unique_ptr<wxMenu> MakeOutputTreeMenu(int itemType) {
  auto menu = std::make_unique<wxMenu>();
  // Any type outside 1 to 4 gets only the root directory command.
  if (itemType >= 1 && itemType <= 4) menu->Append(TsPanel::renameId, "Rename");
  menu->Append(TsPanel::directoryId, "Change root directory");
  return menu;
}

}  // namespace zel
