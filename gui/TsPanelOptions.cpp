// The panel's "Options" command: the options dialog of the format in use, then the refresh
// of the output tree that the dialog's changes need.
#include "gui/FormatOptions.h"
#include "gui/TsPanel.h"
#include "output/FormatRegistry.h"
#include "gui/OutputTreeCtrl.h"
#include "convert/Converter.h"
#include "output/Outputter.h"

namespace zel {

void TsPanel::OnOptions(wxCommandEvent&) {
  const FormatEntry* format = OutputFormats().Entry(formatIndex);
  OptionsDialog show = format ? FindOptionsDialog(format->key) : nullptr;
  if (!show) return;
  OptionsChange change = show(*this, *converter->outputter);
  // The writer lists the files of a series as its options were when the list was made. Made
  // again, each list keeps the series' output name, renamed or not.
  if (change.files)
    for (const std::string& uid : converter->GetSeriesList()) {
      converter->outputter->MakeOutputFiles(uid);
      ShowHeld(uid);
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
