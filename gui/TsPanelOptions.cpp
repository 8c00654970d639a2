// The panel's "Options" command: the options dialog of the format in use, then the refresh
// of the output tree that the dialog's changes need.
#include "gui/FormatOptions.h"
#include "gui/TsPanel.h"
#include "gui/OutputTreeCtrl.h"
#include "convert/Converter.h"

namespace zel {

void TsPanel::OnOptions(wxCommandEvent&) {
  OptionsDialog show = FindOptionsDialog(formatKey);
  if (!show) return;
  std::any options = converter->GetFormatOptions();
  OptionsChange change = show(*this, options);
  converter->SetFormatOptions(std::move(options));
  // A plan lists the files of a series as the options were when the list was made. Made
  // again, each list keeps the series' output name, renamed or not.
  if (change.files) {
    converter->ListFilesAgain();
    for (const std::string& uid : converter->GetSeriesList()) ShowHeld(uid);
  }
  if (change.directories) {
    outputTree->Clear();
    RebuildOutputTree();
  } else if (change.files) {
    RebuildOutputTree();
  }
  if (change.outputRoot == OptionsChange::OutputRoot::Unused)
    outputTree->SetItemTextColour(outputTree->GetRootItem(), *wxLIGHT_GREY);
  else if (change.outputRoot == OptionsChange::OutputRoot::Used)
    ResetOutputRootColour();
}

}  // namespace zel
