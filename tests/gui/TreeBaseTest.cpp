// The tree base: its index of keys, branch removal and the getters both trees rely on.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/imaglist.h>

#include "gui/zelTreeCtrl.h"
#include "gui/zelTreeItemData.h"

namespace {

// Gives each test a fresh tree in a frame of its own, with helpers that append items and list the
// keys in the tree's index.
class TreeBase : public testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "tree");
    tree = new zelTreeCtrl(frame, wxID_ANY, wxTR_HAS_BUTTONS, "root label");
  }
  // The tree is a child of the frame and goes with it, so it is not deleted separately.
  void TearDown() override { frame->Destroy(); }

  wxTreeItemId Folder(const wxTreeItemId& parent, const std::string& key, int type) {
    // The label differs from the key, so a getter that mixed up the two would be noticed. The item
    // data belongs to the tree once it is handed over.
    return tree->AppendFolder(parent, "label of " + key, new zelTreeItemData(key, type));
  }
  // File items carry type 4 and use their key as the label, unlike the folders above.
  wxTreeItemId File(const wxTreeItemId& parent, const std::string& key) {
    return tree->AppendItem(parent, key, zelTreeCtrl::documentImage, -1, new zelTreeItemData(key, 4));
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    // Keys come in the order of the index; the expected lists in the tests are written in sorted
    // order.
    for (const auto& entry : tree->items) keys.push_back(entry.first);
    return keys;
  }

  wxFrame* frame;
  zelTreeCtrl* tree;
};

TEST_F(TreeBase, StartsWithTheRootItemAndThreePictures) {
  wxTreeItemId root = tree->GetRootItem();
  EXPECT_EQ(tree->GetItemText(root), "root label");
  EXPECT_EQ(tree->GetItemType(root), 0);
  EXPECT_EQ(tree->GetItemKey(root), "root label");
  EXPECT_EQ(tree->GetItemImage(root), zelTreeCtrl::closedFolderImage);
  EXPECT_EQ(tree->GetItemImage(root, wxTreeItemIcon_Expanded), zelTreeCtrl::openFolderImage);
  // The root has a key but no entry in the index.
  EXPECT_TRUE(tree->items.empty());

  wxImageList* images = tree->GetImageList();
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(images->GetImageCount(), 3);
  int width = 0, height = 0;
  images->GetSize(0, width, height);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 16);
}

// An invalid item and an empty selection give the same answers, -1 for the type and an empty
// string for texts, so callers can ask without checking first.
TEST_F(TreeBase, GettersOfInvalidItemsAndAnEmptySelection) {
  EXPECT_EQ(tree->GetItemType(wxTreeItemId()), -1);
  EXPECT_EQ(tree->GetItemKey(wxTreeItemId()), "");
  EXPECT_EQ(tree->GetItemBaseName(wxTreeItemId()), "");
  EXPECT_EQ(tree->GetSelectedType(), -1);
  EXPECT_EQ(tree->GetSelectedText(), "");

  wxTreeItemId subject = Folder(tree->GetRootItem(), "DOE^JOHN", 1);
  tree->SelectItem(subject);
  EXPECT_EQ(tree->GetSelectedType(), 1);
  EXPECT_EQ(tree->GetSelectedText(), "label of DOE^JOHN");
  EXPECT_EQ(tree->GetItemImage(subject, wxTreeItemIcon_Expanded), zelTreeCtrl::openFolderImage);
}

TEST_F(TreeBase, NothingIsSelectedAfterTheToolkitsIdleWork) {
  frame->Show();
  // Several idle rounds give the toolkit the chance to select an item by itself; -1 afterwards
  // means it did not.
  for (int i = 0; i < 5; ++i) wxTheApp->ProcessIdle();
  EXPECT_EQ(tree->GetSelectedType(), -1);
  tree->SelectItem(tree->GetRootItem());
  EXPECT_EQ(tree->GetSelectedType(), 0);
}

TEST_F(TreeBase, RemovingTheLastSeriesRemovesEmptyAncestorsButNeverTheRoot) {
  wxTreeItemId root = tree->GetRootItem();
  wxTreeItemId subject = Folder(root, "subject", 1);
  wxTreeItemId study = Folder(subject, "study", 2);
  wxTreeItemId first = Folder(study, "series 1", 3);
  wxTreeItemId second = Folder(study, "series 2", 3);
  wxTreeItemId file = File(first, "/data/a.dcm");

  tree->RemoveBranch(file);  // file items stay
  tree->RemoveBranch(root);  // so does the root
  // Five items: the subject, the study, two series and one file. Neither call removed anything.
  EXPECT_EQ(tree->GetChildrenCount(root, true), 5u);

  // The study still holds the second series, so it and the subject stay.
  tree->RemoveBranch(first);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"series 2", "study", "subject"}));
  EXPECT_EQ(tree->GetChildrenCount(study, false), 1u);

  // Now the study is empty and goes, which empties the subject, which goes too; the climb ends at
  // the root.
  tree->RemoveBranch(second);
  EXPECT_TRUE(tree->items.empty());
  EXPECT_EQ(tree->GetChildrenCount(root, true), 0u);
  EXPECT_EQ(tree->GetItemText(root), "root label");
}

TEST_F(TreeBase, ForgetBranchErasesTheKeysOfAnItemAndItsDescendants) {
  wxTreeItemId root = tree->GetRootItem();
  wxTreeItemId subject = Folder(root, "subject", 1);
  wxTreeItemId study = Folder(subject, "study", 2);
  Folder(study, "series", 3);
  Folder(root, "other", 1);
  // The root is entered by hand, because otherwise the test could not tell whether forgetting the
  // root leaves its key alone. The four folders and this entry make the five keys expected below.
  tree->items["root label"] = root;

  tree->ForgetBranch(root);
  EXPECT_EQ(Keys().size(), 5u);
  // Takes out "subject", "study" and "series"; the sibling "other" is not below it and keeps its
  // key.
  tree->ForgetBranch(subject);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"other", "root label"}));
  EXPECT_EQ(tree->GetChildrenCount(root, true), 4u);  // only forgotten, not deleted
}

TEST_F(TreeBase, ClearKeepsTheRootAndItsLabel) {
  wxTreeItemId root = tree->GetRootItem();
  // The inner call returns the subject, which becomes the parent of the study.
  Folder(Folder(root, "subject", 1), "study", 2);
  tree->Expand(root);
  tree->Clear();
  EXPECT_TRUE(tree->items.empty());
  EXPECT_EQ(tree->GetChildrenCount(root, true), 0u);
  // The same id as before shows that the root was kept, not deleted and added again.
  EXPECT_EQ(tree->GetRootItem(), root);
  EXPECT_EQ(tree->GetItemText(root), "root label");
}

}  // namespace
