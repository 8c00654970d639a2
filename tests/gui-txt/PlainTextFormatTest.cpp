// A format registered before the window opens is offered like the built-in ones: its label
// in the format choice, its files in the output tree, its writer in "Convert all"; without
// an options dialog of its own, "Options" does nothing for it.
#include <wx/choice.h>

#include <filesystem>

#include "FileBytes.h"
#include "PanelFixture.h"
#include "PlainTextFormat.h"
#include "WindowTesting.h"
#include "output/FormatRegistry.h"
#include "convert/Converter.h"

namespace guitest {
namespace {

class PlainTextFormat : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    Open();
    for (const std::string& path : WriteSeries(dir.Path() / "in", testdicom::MrImage(), 2))
      panel->GetConverter()->AddFile(path.c_str(), false);
    for (const std::string& uid : panel->GetConverter()->GetSeriesList()) panel->AddSeriesToTrees(uid);
  }

  void ChooseFormat(const std::string& key) {
    panel->GetFormatChoice()->SetSelection(ChoiceEntry(key));
    panel->OnFormatChange(none);
  }
  // The labels from the root down the first child of each level.
  std::vector<std::string> FirstBranch() const {
    std::vector<std::string> labels;
    for (wxTreeItemId item = Output().GetRootItem(); Output().ItemHasChildren(item);) {
      wxTreeItemIdValue cookie;
      item = Output().GetFirstChild(item, cookie);
      labels.push_back(Output().GetItemText(item).utf8_string());
    }
    return labels;
  }

  wxCommandEvent none;
};

TEST_F(PlainTextFormat, ItsLabelFollowsTheBuiltInOnesInTheChoice) {
  const wxArrayString labels = panel->GetFormatChoice()->GetStrings();
  EXPECT_EQ(std::vector<wxString>(labels.begin(), labels.end()),
            (std::vector<wxString>{"SPM Analyze", "Meta Image", "BrainVoyager", "NIfTI", "Plain Text"}));
  EXPECT_EQ(ChoiceEntry("txt"), 4);
  EXPECT_EQ(panel->GetFormatChoice()->GetSelection(), 0);
}

TEST_F(PlainTextFormat, ChosenItsFilesAreListedAndWritten) {
  EXPECT_EQ(ChildLabels(Output(), FindItem(Output(), "4711_12")),
            (std::vector<std::string>{"DOE^JOHN_4711_12.hdr", "DOE^JOHN_4711_12.img"}));
  ChooseFormat("txt");
  EXPECT_EQ(panel->GetFormatKey(), "txt");
  EXPECT_EQ(FirstBranch(), (std::vector<std::string>{"DOE^JOHN", "4711_12", "DOE^JOHN_4711_12.txt"}));
  EXPECT_EQ(ChildLabels(Output(), FindItem(Output(), "4711_12")), std::vector<std::string>{"DOE^JOHN_4711_12.txt"});

  panel->OnConvertAll(none);
  const std::string uid = panel->GetConverter()->GetSeriesList().at(0);
  EXPECT_EQ(testsupport::ReadFileBytes((work / "DOE^JOHN/4711_12/DOE^JOHN_4711_12.txt").string()),
            testsupport::PlainTextContents("", uid.c_str(), 2));
  EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(work),
                          std::filesystem::recursive_directory_iterator()),
            3);  // the two folders and the file
}

TEST_F(PlainTextFormat, OptionsDoesNothingForAFormatWithoutADialog) {
  ChooseFormat("txt");
  Output().SetItemBold(FindItem(Output(), "DOE^JOHN_4711_12.txt"));
  // A dialog would fail the test: the guard answers none.
  windowtesting::Click(panel->FindWindow(zel::TsPanel::optionsId));
  EXPECT_TRUE(Output().IsBold(FindItem(Output(), "DOE^JOHN_4711_12.txt")));  // not rebuilt
  EXPECT_EQ(Output().GetItemTextColour(OutputRoot()), Output().GetForegroundColour());
  EXPECT_TRUE(panel->GetSeparateDirectories());
}

}  // namespace
}  // namespace guitest
