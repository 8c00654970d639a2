// The panel's pop-up menus and the commands that open the inspection windows.
#include <wx/treectrl.h>
#include <wx/utils.h>

#include "gui/DicomTreeCtrl.h"
#include "gui/DicomViewer.h"
#include "gui/ImageFrame.h"
#include "gui/InfoFrame.h"
#include "gui/PopupMenus.h"
#include "gui/TsPanel.h"
#include "gui/OutputTreeCtrl.h"
#include "gui/VolumeFrame.h"
#include "convert/Converter.h"

namespace zel {
namespace {

// Row types of the input tree that the inspection commands accept. OnRemove tests for the file
// type with the plain number 4.
const int kSeriesItem = 3;
const int kFileItem = 4;

// The item of `tree` under a point in screen coordinates; invalid when there is none.
wxTreeItemId ItemAt(wxTreeCtrl* tree, const wxPoint& screen) {
  int flags = 0;
  return tree->HitTest(tree->ScreenToClient(screen), flags);
}

// The path of the selected file item: its key, which an edit of the label leaves alone.
wxString SelectedFile(const DicomTreeCtrl& tree) {
  // The key is UTF-8. Callers check first that a file row is selected.
  return wxString::FromUTF8(tree.GetItemKey(tree.GetSelection()));
}

}  // namespace

// The type of the item under the pointer decides which menu opens, while the commands chosen from
// it work on the tree's selection.
void TsPanel::OnContextMenu(wxContextMenuEvent& event) {
  const wxPoint screen = event.GetPosition();
  const wxTreeItemId input = ItemAt(inputTree, screen);
  if (input.IsOk()) {
    // PopupMenu does not take over the menu and returns only when it is closed, so the pointer
    // keeps it alive just long enough.
    std::unique_ptr<wxMenu> menu = MakeInputTreeMenu(inputTree->GetItemType(input));
    PopupMenu(menu.get(), ScreenToClient(screen));
  }
  const wxTreeItemId output = ItemAt(outputTree, screen);
  if (output.IsOk()) {
    std::unique_ptr<wxMenu> menu = MakeOutputTreeMenu(outputTree->GetItemType(output));
    PopupMenu(menu.get(), ScreenToClient(screen));
  }
}

void TsPanel::OnViewDicom(wxCommandEvent&) {
  if (inputTree->GetSelectedType() != kFileItem) return;
  // Opened without blocking the panel; as its child window, it is destroyed by wxWidgets and not
  // by this code.
  DicomViewer* viewer = new DicomViewer(this, SelectedFile(*inputTree));
  viewer->Show();
}

void TsPanel::OnViewImage(wxCommandEvent&) {
  if (inputTree->GetSelectedType() != kFileItem) return;
  ImageFrame* frame = new ImageFrame(this, SelectedFile(*inputTree));
  frame->Show();
}

void TsPanel::OnSeriesInfo(wxCommandEvent&) {
  const int type = inputTree->GetSelectedType();
  if (type != kSeriesItem && type != kFileItem) return;
  wxBusyCursor busy;
  wxTreeItemId series = inputTree->GetSelection();
  // A file row stands for the series it belongs to, which is its parent row.
  if (type == kFileItem) series = inputTree->GetItemParent(series);
  const std::string uid = inputTree->GetItemKey(series);
  InfoFrame* frame = new InfoFrame(this, converter->GetStringInfo(uid));
  // Comes after GetStringInfo, whose questions may have left problems held for the series.
  ShowHeld(uid);
  frame->Show();
}

void TsPanel::OnViewVolume(wxCommandEvent&) {
  if (inputTree->GetSelectedType() != kSeriesItem) return;
  const wxTreeItemId series = inputTree->GetSelection();
  SeriesHandler* handler = converter->GetHandler(inputTree->GetItemKey(series));
  // Without a handler there is nothing to read, and no window opens.
  if (!handler) return;
  wxBusyCursor busy;
  VolumeFrame* frame = new VolumeFrame(this, *handler, inputTree->GetItemText(series));
  frame->Show();
}

}  // namespace zel
