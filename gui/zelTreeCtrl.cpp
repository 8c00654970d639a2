/*
 * Extends a wxTreeCtrl with a key and level per item and with `items`, an index from key to item.
 * AppendFolder enters items; ForgetBranch and Clear take them out, before the tree deletes them,
 * so that the index holds no dead ids. Lookups go through GetData, which gives null for an invalid
 * item, so asking about an absent selection is harmless.
 */
#include "gui/zelTreeCtrl.h"

#include <wx/imaglist.h>

#include "gui/DisplayText.h"
#include "gui/TreeIcons.h"
#include "gui/zelTreeItemData.h"

zelTreeCtrl::zelTreeCtrl(wxWindow* parent, wxWindowID id, long style, const std::string& rootLabel)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, style) {
  // The tree takes ownership of the image list.
  AssignImageList(zel::CreateTreeImages());
  // The root has level 0 and is not entered in the index.
  wxTreeItemId root = AddRoot(zel::ToDisplay(rootLabel), closedFolderImage, -1,
                              new zelTreeItemData(rootLabel, 0));
  SetItemImage(root, openFolderImage, wxTreeItemIcon_Expanded);
  // The generic tree control selects a new root, and selects the root again whenever
  // nothing is selected; the trees start, and may stay, without a selection.
  Unselect();
  Bind(wxEVT_TREE_SEL_CHANGING, &zelTreeCtrl::OnSelectionChanging, this);
}

void zelTreeCtrl::OnInternalIdle() {
  idling = true;
  wxTreeCtrl::OnInternalIdle();
  idling = false;
}

void zelTreeCtrl::OnSelectionChanging(wxTreeEvent& event) {
  if (idling)
    event.Veto();
  else
    event.Skip();
}

zelTreeCtrl::~zelTreeCtrl() { items.clear(); }

zelTreeItemData* zelTreeCtrl::GetData(const wxTreeItemId& item) const {
  // The cast holds only if every item's data is a zelTreeItemData, so no other kind may be
  // attached.
  return item.IsOk() ? static_cast<zelTreeItemData*>(GetItemData(item)) : nullptr;
}

int zelTreeCtrl::GetItemType(const wxTreeItemId& item) const {
  zelTreeItemData* data = GetData(item);
  return data ? data->itemType : -1;
}

int zelTreeCtrl::GetSelectedType() const { return GetItemType(GetSelection()); }

std::string zelTreeCtrl::GetSelectedText() const {
  wxTreeItemId selection = GetSelection();
  return selection.IsOk() ? zel::FromDisplay(GetItemText(selection)) : std::string();
}

std::string zelTreeCtrl::GetItemKey(const wxTreeItemId& item) const {
  zelTreeItemData* data = GetData(item);
  return data ? data->key : std::string();
}

std::string zelTreeCtrl::GetItemBaseName(const wxTreeItemId& item) const {
  zelTreeItemData* data = GetData(item);
  return data ? data->baseName : std::string();
}

std::vector<wxTreeItemId> zelTreeCtrl::GetChildren(const wxTreeItemId& item) const {
  std::vector<wxTreeItemId> children;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk();
       child = GetNextChild(item, cookie))
    children.push_back(child);
  return children;
}

void zelTreeCtrl::Clear() {
  items.clear();
  wxTreeItemId root = GetRootItem();
  if (GetFirstVisibleItem() == root) Collapse(root);
  DeleteChildren(root);
}

void zelTreeCtrl::ForgetBranch(const wxTreeItemId& item) {
  if (!item.IsOk() || item == GetRootItem()) return;
  // The key is read from the item's own data, so this must run while the branch still exists.
  for (const wxTreeItemId& child : GetChildren(item)) ForgetBranch(child);
  items.erase(GetItemKey(item));
}

void zelTreeCtrl::RemoveBranch(const wxTreeItemId& item) {
  if (!item.IsOk() || item == GetRootItem() || GetItemType(item) == 4) return;
  wxTreeItemId parent = GetItemParent(item);
  ForgetBranch(item);
  Delete(item);
  // Climbs while parents become empty: removing the only child of a folder removes the folder too,
  // then looks at its parent. `parent` was fetched before Delete, after which `item` is no longer
  // valid.
  if (parent != GetRootItem() && GetChildrenCount(parent, false) == 0) RemoveBranch(parent);
}

wxTreeItemId zelTreeCtrl::AppendFolder(const wxTreeItemId& parent, const wxString& label,
                                       zelTreeItemData* data) {
  // The key is copied first because AppendItem hands `data` over to the tree. A key already in the
  // index then points to the newer item.
  std::string key = data->key;
  wxTreeItemId item = AppendItem(parent, label, closedFolderImage, -1, data);
  SetItemImage(item, openFolderImage, wxTreeItemIcon_Expanded);
  items[key] = item;
  return item;
}
