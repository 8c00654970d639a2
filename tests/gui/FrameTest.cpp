// The main window: its menus with labels, help texts, ids and accelerators, the menu
// commands reaching the panel, the status bar, the icon and the About box.
#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "DialogAnswers.h"
#include "PanelFixture.h"

namespace guitest {
namespace {

struct MenuRow {
  std::string menu, label, help;
  int id;
};

class Frame : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    Open();
  }
  void Menu(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    frame->ProcessWindowEvent(command);
  }
};

TEST_F(Frame, HasTheFourMenusWithTheirItemsInOrder) {
  const std::vector<MenuRow> expected{
      {"&Input", "&Add Files\tCtrl+A", "Add files to convert", 0},
      {"&Input", "Add &Folder\tCtrl+F", "Add directory of files to convert", 1},
      {"&Input", "&Remove\tCtrl+R", "Remove files", 2},
      {"&Input", "", "", wxID_SEPARATOR},
      {"&Input", "&Series Info\tCtrl+S", "View series information", 3},
      {"&Input", "", "", wxID_SEPARATOR},
      {"&Input", "View &DICOM\tCtrl+D", "View DICOM file as text", 4},
      {"&Input", "View &Image\tCtrl+I", "View image from DICOM file", 5},
      {"&Output", "&Directory\tAlt+D", "Set output directory", 8},
      {"&Output", "&Rename\tAlt+R", "Rename output files/directories", 9},
      {"&Convert", "&Convert All\tCtrl+C", "Convert all files", 7},
      {"&Convert", "&New session\tCtrl+N", "Start new session", 6},
      {"&Convert", "E&xit\tCtrl+X", "Quit the application", 5006},
      {"&Help", "&About", "About Tessary", wxID_ABOUT},
  };
  std::vector<MenuRow> actual;
  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  for (size_t m = 0; m < bar->GetMenuCount(); ++m)
    for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
      actual.push_back({bar->GetMenuLabel(m).utf8_string(), item->GetItemLabel().utf8_string(),
                        item->GetHelp().utf8_string(), item->GetId()});
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].menu, expected[i].menu) << i;
    EXPECT_EQ(actual[i].label, expected[i].label) << i;
    EXPECT_EQ(actual[i].help, expected[i].help) << i;
    EXPECT_EQ(actual[i].id, expected[i].id) << i;
  }
}

TEST_F(Frame, AcceleratorsBelongToTheMenuCommands) {
  const struct {
    int flags, key, id;
  } keys[] = {{wxACCEL_CTRL, 'C', 7}, {wxACCEL_CTRL, 'X', wxID_EXIT}, {wxACCEL_ALT, 'D', 8},
              {wxACCEL_ALT, 'R', 9}, {wxACCEL_CTRL, 'A', 0}, {wxACCEL_CTRL, 'N', 6}};
  for (const auto& key : keys) {
    wxMenuItem* item = frame->GetMenuBar()->FindItem(key.id);
    ASSERT_NE(item, nullptr) << key.id;
    wxAcceleratorEntry* accel = item->GetAccel();
    ASSERT_NE(accel, nullptr) << key.id;
    EXPECT_EQ(accel->GetFlags(), key.flags) << key.id;
    EXPECT_EQ(accel->GetKeyCode(), key.key) << key.id;
    delete accel;
  }
}

TEST_F(Frame, MenuCommandsRunThePanelOperations) {
  // Directory (id 8) asks for the output root.
  wxTEST_DIALOG(Menu(8), ChooseDirectory("/data/menu"));
  EXPECT_EQ(Output().GetItemText(OutputRoot()), "/data/menu");
  // Add Files (id 0) asks for files; Remove (id 2) on a file item refuses.
  std::vector<std::string> paths = WriteSeries(dir.Path() / "in", testdicom::MrImage(), 1);
  wxTEST_DIALOG(Menu(0), ChooseFiles(paths));
  wxTreeItemId file = FindItem(Input(), paths[0]);
  ASSERT_TRUE(file.IsOk());
  Input().SelectItem(file);
  Menu(2);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Sorry, you'll have to remove the whole series."});
  // Rename (id 9) on an output file asks for the name.
  Output().SelectItem(FindItem(Output(), "DOE^JOHN_4711_12.hdr"));
  wxTEST_DIALOG(Menu(9), EnterText("renamed"));
  EXPECT_TRUE(FindItem(Output(), "renamed.img").IsOk());
  // New session (id 6) empties the trees.
  Menu(6);
  EXPECT_EQ(Input().GetCount(), 1u);
}

TEST_F(Frame, HasAOneFieldStatusBarAndAnIcon) {
  wxStatusBar* status = frame->GetStatusBar();
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->GetFieldsCount(), 1);
  EXPECT_TRUE(status->HasFlag(wxSTB_SIZEGRIP));
  ASSERT_EQ(frame->GetIcons().GetIconCount(), 1u);
  EXPECT_EQ(frame->GetIcons().GetIconByIndex(0).GetWidth(), 48);
  EXPECT_EQ(frame->GetTitle(), "Tessary");
  // Status texts of the program go to the status bar.
  wxLogGui gui;
  wxLog* capture = wxLog::SetActiveTarget(&gui);
  wxLogStatus("Finished.");
  EXPECT_EQ(status->GetStatusText(), "Finished.");
  wxLog::SetActiveTarget(capture);
}

TEST_F(Frame, TheAboutBoxNamesTheProgramItsDevelopersAndTheLibrariesWithTheirLicences) {
  ReadMessage::Seen seen;
  wxTEST_DIALOG(Menu(wxID_ABOUT), ReadMessage(wxID_OK, &seen));
  EXPECT_EQ(seen.caption, "About Tessary");
  // The program's name, a line for the version and one for the credits, then the libraries
  // it uses with their licences.
  EXPECT_EQ(seen.message,
            "Tessary\nVersion " TESSARY_VERSION "\nBy the Tessary developers\n\n"
            "Uses:\n"
            "wxWidgets (wxWindows Library Licence)\n"
            "Boost (Boost Software License)\n"
            "GDCM (BSD licence)\n"
            "zlib (zlib licence)\n"
            "nifticlib (public domain)\n"
            "libdeflate (MIT licence)\n"
            "nlohmann-json (MIT licence)");
  EXPECT_TRUE(seen.style & wxICON_INFORMATION);
  EXPECT_TRUE(seen.style & wxOK);
  EXPECT_FALSE(seen.style & wxCANCEL);
}

}  // namespace
}  // namespace guitest
