// The panel's "Options" command: the options dialog of the format in use, then the refresh
// of the output tree that the dialog's changes need.
#include "gui/FormatOptions.h"
#include "gui/TsPanel.h"
#include "output/FormatRegistry.h"
#include "gui/OutputTreeCtrl.h"
#include "convert/Converter.h"

namespace zel {

void TsPanel::OnOptions(wxCommandEvent&) {
  const FormatEntry* format = OutputFormats().Entry(formatIndex);
  OptionsDialog show = format ? FindOptionsDialog(format->key) : nullptr;
  if (!show) return;
  OptionsChange change = show(*this, *converter->outputter);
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
