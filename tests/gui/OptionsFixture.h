// The tests of the "Options" button: a main window with one series of two slices in both
// trees, the format chosen as the user chooses it, and the output tree's items as labels.
#pragma once

#include <wx/choice.h>

#include <functional>
#include <string>
#include <vector>

#include "DicomWriter.h"
#include "PanelFixture.h"
#include "WindowTesting.h"
#include "convert/Converter.h"
#include "WriterOptions.h"
#include "output/bv/BvOptions.h"
#include "output/meta/MetaOptions.h"

namespace guitest {

inline const char* const kSeparateLabel = "Save each series in separate directory";

class OptionsTest : public PanelTest {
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
    wxCommandEvent event(wxEVT_CHOICE, zel::TsPanel::formatChoiceId);
    panel->OnFormatChange(event);
  }
  // Presses "Options" with `act` working the dialog that opens.
  template <typename Dialog>
  void Options(std::function<void(Dialog*)> act) {
    windowtesting::ActInModal<Dialog> user(act);
    windowtesting::Click(panel->FindWindow(zel::TsPanel::optionsId));
    EXPECT_EQ(user.Shown(), 1);
  }

  // The options value of the format chosen.
  const zel::BvOptions& Bv() const { return testsupport::OptionsOf<zel::BvOptions>(*panel->GetConverter()); }
  const zel::MetaOptions& Meta() const { return testsupport::OptionsOf<zel::MetaOptions>(*panel->GetConverter()); }

  // Output items made bold here stay bold until the tree rebuilds them.
  void MarkOutputItems(const wxTreeItemId& item) {
    Output().SetItemBold(item);
    for (const wxTreeItemId& child : Output().GetChildren(item)) MarkOutputItems(child);
  }
  // "label:bold" for every item below the root, depth first.
  std::vector<std::string> OutputItems(const wxTreeItemId& item, std::vector<std::string> seen = {}) {
    for (const wxTreeItemId& child : Output().GetChildren(item)) {
      seen.push_back(Output().GetItemText(child).utf8_string() + (Output().IsBold(child) ? ":bold" : ""));
      seen = OutputItems(child, seen);
    }
    return seen;
  }
  std::vector<std::string> OutputItems() { return OutputItems(OutputRoot()); }
  std::vector<std::string> FileItems() {
    std::vector<std::string> files;
    for (const std::string& item : OutputItems())
      if (item.find('.') != std::string::npos) files.push_back(item);
    return files;
  }
};

inline void PressOkay(wxDialog* dialog) { windowtesting::Click(dialog->FindWindow(wxID_OK)); }

inline void PressEscape(wxDialog* dialog) {
  wxKeyEvent escape(wxEVT_CHAR_HOOK);
  escape.m_keyCode = WXK_ESCAPE;
  escape.SetEventObject(dialog);
  dialog->GetEventHandler()->ProcessEvent(escape);
}

}  // namespace guitest
