// The tree base of the input and output trees: a root item, the three item pictures, and an
// index from item key to item that both trees keep up to date.
#pragma once

#include <wx/treectrl.h>

#include <map>
#include <string>
#include <vector>

class zelTreeItemData;

class zelTreeCtrl : public wxTreeCtrl {
 public:
  // The positions of the pictures in the tree's image list.
  enum { closedFolderImage = 0, openFolderImage = 1, documentImage = 2 };

  zelTreeCtrl(wxWindow* parent, wxWindowID id, long style, const std::string& rootLabel);
  ~zelTreeCtrl() override;

  // The level stored with `item`; -1 for an invalid item.
  int GetItemType(const wxTreeItemId& item) const;
  int GetSelectedType() const;
  // The label of the selection; empty when nothing is selected.
  std::string GetSelectedText() const;
  std::string GetItemKey(const wxTreeItemId& item) const;
  std::string GetItemBaseName(const wxTreeItemId& item) const;
  zelTreeItemData* GetData(const wxTreeItemId& item) const;

  // Removes every item below the root and empties the index.
  void Clear();
  // Erases the keys of `item` and its descendants from the index (never the root's).
  void ForgetBranch(const wxTreeItemId& item);
  // Deletes `item` with its descendants, and its ancestors left without children, never the
  // root; file items (level 4) and the root are left alone.
  void RemoveBranch(const wxTreeItemId& item);

  // Appends a child with a folder picture (open while expanded) and enters it in the index.
  wxTreeItemId AppendFolder(const wxTreeItemId& parent, const wxString& label,
                            zelTreeItemData* data);
  // The children of `item`, in order.
  std::vector<wxTreeItemId> GetChildren(const wxTreeItemId& item) const;

  std::map<std::string, wxTreeItemId> items;

  void OnInternalIdle() override;

 private:
  void OnSelectionChanging(wxTreeEvent& event);

  // True while the generic tree control does its idle work, in which it would select the
  // root of a tree without a selection.
  bool idling = false;
};
