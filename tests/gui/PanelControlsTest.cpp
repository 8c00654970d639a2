// The panel's controls: buttons with their ids, labels and tooltips, the format choice and
// the two trees with their ids and root labels.
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

#include "PanelFixture.h"
#include "gui/ttButton.h"

namespace guitest {
namespace {

// Opens the window without any paths, so the tests see the controls in their initial state, before
// a series is loaded.
class PanelControls : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    Open();
  }
};

TEST_F(PanelControls, ButtonsHaveTheirIdsLabelsAndTooltips) {
  // The ids are written out as numbers, so a changed id fails here even if the panel's code stays
  // consistent with itself.
  const struct {
    int id;
    const char* label;
    const char* tooltip;
  } buttons[] = {
      {4, "Add files", "Add files to convert"},
      {5, "Add folder", "Add directory of files to convert"},
      {0, "Remove", "Remove series from list"},
      {6, "Options", "Options for this format"},
      {7, "Directory", "Select directory for converted files"},
      {10, "Rename", "Change names of output files/directories"},
      {8, "New session", "Clear list and start new session"},
      {9, "Convert all", "Convert all files"},
      {5006, "Quit", "Quit the application"},
  };
  for (const auto& expected : buttons) {
    // The cast gives null both when no window has the id and when it belongs to another class, so
    // the assertion covers the two cases.
    auto* button = dynamic_cast<zel::ttButton*>(panel->FindWindow(expected.id));
    ASSERT_NE(button, nullptr) << expected.label;
    EXPECT_EQ(button->GetLabel(), expected.label);
    // An assertion rather than an expectation, because the next line dereferences the tooltip.
    ASSERT_NE(button->GetToolTip(), nullptr) << expected.label;
    EXPECT_EQ(button->GetToolTip()->GetTip(), expected.tooltip);
  }
}

TEST_F(PanelControls, FormatChoiceAndTrees) {
  wxChoice* choice = panel->GetFormatChoice();
  EXPECT_EQ(choice->GetId(), 11);
  // The array is built from a count and a pointer; the temporary vector lives until the end of the
  // full expression, so the pointer stays valid while the strings are copied. The order matters,
  // since ChoiceEntry uses a registry position as the selection.
  EXPECT_EQ(choice->GetStrings(), (wxArrayString{4, std::vector<wxString>{"SPM Analyze", "Meta Image",
                                                                         "BrainVoyager", "NIfTI"}.data()}));
  // Entry 0 is the initial choice, matching the key "spm" on the next line.
  EXPECT_EQ(choice->GetSelection(), 0);
  EXPECT_EQ(panel->GetFormatKey(), "spm");
  EXPECT_TRUE(panel->GetSeparateDirectories());
  EXPECT_EQ(Input().GetId(), 12);
  EXPECT_EQ(Input().GetItemText(InputRoot()), "Dicom series");
  EXPECT_EQ(Input().GetItemKey(InputRoot()), "Dicom series");
  EXPECT_TRUE(Input().HasFlag(wxTR_EDIT_LABELS) && Input().HasFlag(wxTR_LINES_AT_ROOT));
  EXPECT_EQ(Output().GetId(), 13);
  EXPECT_TRUE(Output().HasFlag(wxTR_EDIT_LABELS) && Output().HasFlag(wxTR_HAS_BUTTONS));
  EXPECT_TRUE(Output().separateDirectories);

  bool heading = false;
  // The heading is looked up by its text among the panel's direct children.
  for (wxWindow* child : panel->GetChildren())
    if (auto* text = dynamic_cast<wxStaticText*>(child)) heading |= text->GetLabel() == "Dicom series to convert";
  EXPECT_TRUE(heading);
}

}  // namespace
}  // namespace guitest
