// The trees' pop-up menus and the commands that open the inspection windows: menus by
// item type, commands that act on the selection, several windows at once.
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "DicomWriter.h"
#include "PanelFixture.h"
#include "WindowTesting.h"
#include "gui/DicomViewer.h"
#include "gui/ImageFrame.h"
#include "gui/InfoFrame.h"
#include "gui/PopupMenus.h"
#include "gui/VolumeFrame.h"
#include "convert/Converter.h"

using windowtesting::TopLevelOfType;

namespace guitest {
namespace {

using Items = std::vector<std::pair<int, std::string>>;

// Copies the id and label of each item in menu order, so one comparison of two lists checks order,
// ids and wording together. GetItemLabel keeps mnemonic and accelerator text, so an added "&" or
// shortcut would show up as a difference too.
Items MenuItems(const wxMenu& menu) {
  Items items;
  for (const wxMenuItem* item : menu.GetMenuItems()) items.emplace_back(item->GetId(), item->GetItemLabel().utf8_string());
  return items;
}

// The ids are written as plain numbers, so renumbering a command fails here even if the program's
// own constants stay consistent. Types 3 and 4 are the series and file items: the right-click
// tests further down get these same two menus from such items.
TEST(PopupMenus, InputTreeMenuByItemType) {
  const Items removeOnly = {{0, "Remove"}};
  EXPECT_EQ(MenuItems(*zel::MakeInputTreeMenu(0)), removeOnly);
  EXPECT_EQ(MenuItems(*zel::MakeInputTreeMenu(1)), removeOnly);
  EXPECT_EQ(MenuItems(*zel::MakeInputTreeMenu(2)), removeOnly);
  EXPECT_EQ(MenuItems(*zel::MakeInputTreeMenu(3)), (Items{{2, "Series Info"}, {14, "View volume"}, {0, "Remove"}}));
  EXPECT_EQ(MenuItems(*zel::MakeInputTreeMenu(4)), (Items{{1, "View DICOM"}, {3, "View Image"}, {2, "Series Info"}}));
}

TEST(PopupMenus, OutputTreeMenuByItemType) {
  EXPECT_EQ(MenuItems(*zel::MakeOutputTreeMenu(0)), (Items{{7, "Change root directory"}}));
  // Type 0 is the root, which is the one output item without "Rename"; types 1 to 4 share a single
  // menu.
  for (int type : {1, 2, 3, 4})
    EXPECT_EQ(MenuItems(*zel::MakeOutputTreeMenu(type)), (Items{{10, "Rename"}, {7, "Change root directory"}}));
}

// Opens the window with two series loaded, "Series 12" of two files and a second one of a single
// file. The tests then select an item and send the menu commands straight to the panel, so no menu
// has to pop up.
class ViewerCommands : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    Open();
    testdicom::MrImage image;
    // The first series is written before the fields below are changed: the same `image` then
    // serves for the second series, which differs in UID, number and description and keeps its
    // other values.
    files = WriteSeries(dir.Path() / "in", image, 2);
    image.seriesUid = "1.2.3.4.6";
    image.seriesNumber = 13;
    image.seriesDescription = "Other";
    WriteSeries(dir.Path() / "other", image, 1);
    // Files go to the converter first, because the loop that fills the trees runs over the series
    // the converter knows by then.
    for (const std::string& path : files) panel->GetConverter()->AddFile(path.c_str(), false);
    panel->GetConverter()->AddFile((dir.Path() / "other/img1.dcm").c_str(), false);
    for (const std::string& uid : panel->GetConverter()->GetSeriesList()) panel->AddSeriesToTrees(uid);
    series = FindItem(Input(), "Series 12     20240103     Head");
    file = FindItem(Input(), files[1]);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use both items
    // without checking them again.
    ASSERT_TRUE(series.IsOk());
    ASSERT_TRUE(file.IsOk());
  }
  // ProcessEvent runs the handler before it returns, so a test can count the windows on its next
  // line. The event carries just the id; what the command acts on comes from the tree's selection.
  void Command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    panel->GetEventHandler()->ProcessEvent(event);
  }
  // Volume frames are left out of this sum; the test that opens one looks it up by its type.
  size_t Windows() {
    return TopLevelOfType<zel::DicomViewer>().size() + TopLevelOfType<zel::ImageFrame>().size() +
           TopLevelOfType<zel::InfoFrame>().size();
  }
  // Reads the first text control of the frame. A frame without one gives an empty string, so the
  // comparison in the test fails instead of the index going out of range.
  static std::string InfoText(zel::InfoFrame* frame) {
    std::vector<wxTextCtrl*> text = windowtesting::ChildrenOfType<wxTextCtrl>(frame);
    return text.empty() ? std::string() : text[0]->GetValue().utf8_string();
  }
  // The information lines of the series as the frame shows them: each up to a NUL (the
  // UID keeps the NUL that pads it).
  std::string SeriesInfo(const std::string& uid) {
    // Without a NUL in the line, find returns npos and substr takes the line whole. With one,
    // "1.2.3" followed by a NUL becomes "1.2.3" and a line break.
    std::string text;
    for (const std::string& line : panel->GetConverter()->GetStringInfo(uid))
      text += line.substr(0, line.find('\0')) + "\n";
    return text;
  }

  // Paths of the first series' files. The index counts from 0 and the names from 1, so files[1] is
  // img2.dcm.
  std::vector<std::string> files;
  // `file` is the second file of `series`. Tests that expect "img2.dcm" depend on this choice: a
  // command that took the first file instead would show img1.dcm.
  wxTreeItemId series, file;
};

TEST_F(ViewerCommands, WithNothingSelectedTheViewerCommandsDoNothing) {
  // The test means something only while nothing is selected, so that is asserted first: filling
  // the trees must not have selected an item.
  ASSERT_FALSE(Input().GetSelection().IsOk());
  for (int id : {zel::TsPanel::viewDicomItemId, zel::TsPanel::viewImageItemId, zel::TsPanel::seriesInfoItemId})
    Command(id);
  EXPECT_EQ(Windows(), 0u);
}

TEST_F(ViewerCommands, ASelectedSeriesHasSeriesInfoButNoImageOrHeader) {
  Input().SelectItem(series);
  // The two commands that must open nothing go first, while the expected count is still zero; the
  // series info then adds the one window.
  Command(zel::TsPanel::viewImageItemId);
  Command(zel::TsPanel::viewDicomItemId);
  EXPECT_EQ(Windows(), 0u);
  Command(zel::TsPanel::seriesInfoItemId);
  std::vector<zel::InfoFrame*> info = TopLevelOfType<zel::InfoFrame>();
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0]->GetParent(), panel);
  EXPECT_TRUE(info[0]->IsShown());
  EXPECT_EQ(InfoText(info[0]), SeriesInfo(Input().GetItemKey(series)));
  // Compares with the other series as well, so a text that stayed the same whatever was selected
  // would not pass.
  EXPECT_NE(InfoText(info[0]), SeriesInfo(panel->GetConverter()->GetSeriesList().at(1)));
}

TEST_F(ViewerCommands, ViewVolumeOpensTheSelectedSeriesOnly) {
  // A file is tried first and must open no volume; the single frame found later therefore comes
  // from the series selection.
  Input().SelectItem(file);
  Command(zel::TsPanel::viewVolumeItemId);
  EXPECT_TRUE(TopLevelOfType<zel::VolumeFrame>().empty());
  Input().SelectItem(series);
  Command(zel::TsPanel::viewVolumeItemId);
  std::vector<zel::VolumeFrame*> volumes = TopLevelOfType<zel::VolumeFrame>();
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_EQ(volumes[0]->GetParent(), panel);
  EXPECT_TRUE(volumes[0]->IsShown());
  // The two files of the series are its two slices.
  EXPECT_EQ(volumes[0]->Count(), 2);
  // The title is the tree label followed by a part in parentheses. BeforeFirst cuts at the first
  // "(" and Trim drops the space left before it, so "Head (x" would be compared as "Head".
  EXPECT_EQ(volumes[0]->GetTitle().BeforeFirst('(').Trim(), Input().GetItemText(series));
  volumes[0]->Destroy();
}

TEST_F(ViewerCommands, ASelectedFileOpensItsHeaderItsImageAndItsSeriesInfo) {
  Input().SelectItem(file);
  Command(zel::TsPanel::viewDicomItemId);
  Command(zel::TsPanel::viewImageItemId);
  Command(zel::TsPanel::seriesInfoItemId);
  std::vector<zel::DicomViewer*> viewers = TopLevelOfType<zel::DicomViewer>();
  std::vector<zel::ImageFrame*> images = TopLevelOfType<zel::ImageFrame>();
  std::vector<zel::InfoFrame*> info = TopLevelOfType<zel::InfoFrame>();
  ASSERT_EQ(viewers.size(), 1u);
  ASSERT_EQ(images.size(), 1u);
  ASSERT_EQ(info.size(), 1u);
  // The three window types are put in one list of their common base, so parent and visibility are
  // checked alike for each.
  for (wxWindow* window : std::vector<wxWindow*>{viewers[0], images[0], info[0]}) {
    EXPECT_EQ(window->GetParent(), panel);
    EXPECT_TRUE(window->IsShown());
  }
  EXPECT_EQ(viewers[0]->GetTitle(), "img2.dcm");
  EXPECT_EQ(images[0]->GetTitle(), "img2.dcm");
  EXPECT_EQ(images[0]->GetImage().GetSize(), wxSize(4, 4));
  // The expected text is looked up with the key of the series item although the file is selected:
  // a file leads to the information of the series it belongs to.
  EXPECT_EQ(InfoText(info[0]), SeriesInfo(Input().GetItemKey(series)));
}

TEST_F(ViewerCommands, SeveralWindowsAreOpenAtOnce) {
  Input().SelectItem(file);
  // The second round repeats the commands on the same selection. Two windows of each type show
  // that a command opens a new window and does not reuse the one already there.
  for (int i = 0; i < 2; ++i) {
    Command(zel::TsPanel::viewDicomItemId);
    Command(zel::TsPanel::viewImageItemId);
    Command(zel::TsPanel::seriesInfoItemId);
  }
  EXPECT_EQ(TopLevelOfType<zel::DicomViewer>().size(), 2u);
  EXPECT_EQ(TopLevelOfType<zel::ImageFrame>().size(), 2u);
  EXPECT_EQ(TopLevelOfType<zel::InfoFrame>().size(), 2u);
}

TEST_F(ViewerCommands, AFileWhoseLabelWasEditedIsStillOpenedByItsPath) {
  // Changes the label but not the key behind the item. The title "img2.dcm" and the 4 by 4 picture
  // then show that the path was used, since nothing could be opened under the new label.
  Input().SetItemText(file, "renamed by the user");
  Input().SelectItem(file);
  Command(zel::TsPanel::viewDicomItemId);
  Command(zel::TsPanel::viewImageItemId);
  ASSERT_EQ(TopLevelOfType<zel::DicomViewer>().size(), 1u);
  EXPECT_EQ(TopLevelOfType<zel::DicomViewer>()[0]->GetTitle(), "img2.dcm");
  EXPECT_EQ(TopLevelOfType<zel::ImageFrame>().at(0)->GetImage().GetSize(), wxSize(4, 4));
}

TEST_F(ViewerCommands, PopUpRemoveIsTheButtonsOperation) {
  Input().SelectItem(file);
  // Drops what was logged while the window was being filled, so the list compared below holds the
  // messages of this command alone.
  log.Clear();
  Command(zel::TsPanel::removeId);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Sorry, you'll have to remove the whole series."});
  Input().SelectItem(series);
  Command(zel::TsPanel::removeId);
  // Two series were loaded and one is left. Removing the file was refused, so this drop comes from
  // the second command.
  EXPECT_EQ(panel->GetConverter()->GetSeriesList().size(), 1u);
}

// Right-clicks through the panel's context-menu handler: the menu it pops up is read when it
// opens and closed again with the Escape key, as the user would.
class ContextMenus : public ViewerCommands {
 protected:
  // Pops up the menu of `item` and returns its items; with `chooseFirst` the first item is
  // chosen with the keyboard, else the menu is closed with Escape.
  Items RightClick(wxTreeCtrl& tree, const wxTreeItemId& item, bool chooseFirst = false) {
    wxRect rect;
    // GetBoundingRect is false for an item that is not visible, so callers expand the tree and
    // yield before they come here. The last argument asks for the label's rectangle, not the whole
    // row.
    EXPECT_TRUE(tree.GetBoundingRect(item, rect, true));
    // Context-menu events carry screen coordinates, hence the conversion. The middle of the label
    // keeps the point well inside the item.
    const wxPoint screen = tree.ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    Items shown;
    int opened = 0;
    auto onOpen = [&](wxMenuEvent& event) {
      // Menus of the menu bar send the same event; they are passed over so that `shown` describes
      // the pop-up alone.
      if (!event.GetMenu() || event.IsPopup() == false) return;
      ++opened;
      shown = MenuItems(*event.GetMenu());
      // The menu is just opening when this handler runs, and it holds up the caller until it is
      // closed. The keys are therefore queued, to be sent from the menu's own event loop.
      // `chooseFirst` is captured by value because the lambda runs later.
      panel->CallAfter([chooseFirst] {
        wxUIActionSimulator user;
        if (chooseFirst) {
          // Down highlights the first item and Return chooses it.
          user.Char(WXK_DOWN);
          user.Char(WXK_RETURN);
        } else {
          user.Char(WXK_ESCAPE);
        }
      });
    };
    // Bound for this one call, since the handler writes to local variables by reference. Unbind
    // must be given the same `onOpen` object to find the binding again.
    panel->Bind(wxEVT_MENU_OPEN, onOpen);
    wxContextMenuEvent event(wxEVT_CONTEXT_MENU, tree.GetId(), screen);
    event.SetEventObject(&tree);
    // Returns after the menu has closed, so `shown` is filled by the time it is read.
    tree.GetEventHandler()->ProcessEvent(event);
    panel->Unbind(wxEVT_MENU_OPEN, onOpen);
    // No menu at all is allowed here: the returned list is then empty, and the caller's comparison
    // reports it.
    EXPECT_LE(opened, 1);
    return shown;
  }
};

TEST_F(ContextMenus, ByTheTypeOfTheItemUnderThePointer) {
  Input().ExpandAll();
  Output().ExpandAll();
  wxYield();
  EXPECT_EQ(RightClick(Input(), file), (Items{{1, "View DICOM"}, {3, "View Image"}, {2, "Series Info"}}));
  EXPECT_EQ(RightClick(Input(), series), (Items{{2, "Series Info"}, {14, "View volume"}, {0, "Remove"}}));
  EXPECT_EQ(RightClick(Input(), InputRoot()), (Items{{0, "Remove"}}));
  EXPECT_EQ(RightClick(Output(), OutputRoot()), (Items{{7, "Change root directory"}}));
  const std::vector<wxTreeItemId> subjects = Output().GetChildren(OutputRoot());
  ASSERT_FALSE(subjects.empty());
  EXPECT_EQ(RightClick(Output(), subjects[0]), (Items{{10, "Rename"}, {7, "Change root directory"}}));
  // The menus leave the selection as it was, and nothing was opened.
  EXPECT_FALSE(Input().GetSelection().IsOk());
  EXPECT_EQ(Windows(), 0u);
}

TEST_F(ContextMenus, ACommandFromTheMenuActsOnTheSelectionNotOnTheItemUnderThePointer) {
  Input().ExpandAll();
  wxYield();
  // "View DICOM" from the menu of a file item while the series is selected: nothing opens.
  Input().SelectItem(series);
  // Down and Return pick the first entry, "View DICOM". The command runs, but the selected item is
  // a series, which has no header to show.
  EXPECT_EQ(RightClick(Input(), file, true).at(0), (std::pair<int, std::string>{1, "View DICOM"}));
  // Lets a command that is still queued be handled before the windows are counted.
  wxYield();
  EXPECT_EQ(Windows(), 0u);
  // The same with the file selected opens its viewer.
  Input().SelectItem(file);
  // The menu is opened over files[0] while files[1] is selected. The viewer must show img2.dcm;
  // img1.dcm would mean that the item under the pointer was used.
  RightClick(Input(), FindItem(Input(), files[0]), true);
  wxYield();
  ASSERT_EQ(TopLevelOfType<zel::DicomViewer>().size(), 1u);
  EXPECT_EQ(TopLevelOfType<zel::DicomViewer>()[0]->GetTitle(), "img2.dcm");
}

// The opened windows are top-level windows of their own: a right-click or a menu command in
// one of them is not taken for one on the main window's trees, even where the window lies
// over a tree item.
TEST_F(ContextMenus, RightClicksInTheOpenedWindowsPopUpNoTreeMenu) {
  Input().ExpandAll();
  wxYield();
  Input().SelectItem(file);
  Command(zel::TsPanel::viewDicomItemId);
  Command(zel::TsPanel::viewImageItemId);
  Command(zel::TsPanel::seriesInfoItemId);
  ASSERT_EQ(Windows(), 3u);
  wxRect rect;
  ASSERT_TRUE(Input().GetBoundingRect(file, rect, true));
  // A point over the file item, used below as the position of clicks that come from other windows.
  // A handler that looked at the position alone would take them for clicks on the tree.
  const wxPoint overFile = Input().ClientToScreen(rect.GetPosition() + rect.GetSize() / 2);
  int opened = 0;
  auto onOpen = [&](wxMenuEvent& event) {
    if (!event.IsPopup()) return;
    ++opened;
    // No menu is expected, but one that did open would block the test until closed, so Escape is
    // queued for that case.
    panel->CallAfter([] { wxUIActionSimulator().Char(WXK_ESCAPE); });
  };
  panel->Bind(wxEVT_MENU_OPEN, onOpen);
  std::vector<wxWindow*> clicked = {TopLevelOfType<zel::DicomViewer>()[0]->FindWindow("listctrl"),
                                    TopLevelOfType<zel::ImageFrame>()[0],
                                    windowtesting::ChildrenOfType<wxTextCtrl>(TopLevelOfType<zel::InfoFrame>()[0])[0]};
  for (wxWindow* window : clicked) {
    ASSERT_TRUE(window);
    wxContextMenuEvent event(wxEVT_CONTEXT_MENU, window->GetId(), overFile);
    event.SetEventObject(window);
    // Context-menu events are command events, which climb from a window to its parent by default,
    // and the panel is the parent of these frames. The test shows that such an event does not
    // bring up a tree menu there.
    window->GetEventHandler()->ProcessEvent(event);
    wxYield();
  }
  panel->Unbind(wxEVT_MENU_OPEN, onOpen);
  EXPECT_EQ(opened, 0);
  // The file is still selected, so this command would open a fourth window if the panel acted on
  // it.
  wxCommandEvent command(wxEVT_MENU, zel::TsPanel::viewImageItemId);
  TopLevelOfType<zel::ImageFrame>()[0]->GetEventHandler()->ProcessEvent(command);
  EXPECT_EQ(Windows(), 3u);
}

}  // namespace
}  // namespace guitest
