// The panel's "Options" command: the options dialog of the format chosen at that moment,
// then the refresh of the output tree that the dialog's changes need.
#include <wx/choice.h>

#include "gui/BvOptionsDlg.h"
#include "gui/MetaOptionsDlg.h"
#include "gui/SpmOptionsDlg.h"
#include "gui/TsPanel.h"
#include "output/BvOutputter.h"
#include "output/MetaOutputter.h"
#include "output/OutputTreeCtrl.h"
#include "series/Converter.h"

namespace zel {

void TsPanel::OnOptions(wxCommandEvent&) {
  const wxString format = formatChoice->GetStringSelection();
  if (format == "SPM Analyze") {
    SpmOptionsDlg dialog(this);
    dialog.ShowModal();
    if (dialog.directoriesChanged) {
      outputTree->Clear();
      RebuildOutputTree();
    }
  } else if (format == "BrainVoyager") {
    auto* outputter = dynamic_cast<BvOutputter*>(converter->outputter);
    if (!outputter) return;
    BvOptionsDlg dialog(this, outputter);
    dialog.ShowModal();
    if (dialog.directoriesChanged) {
      outputTree->Clear();
      RebuildOutputTree();
    } else if (dialog.v16Changed) {
      RebuildOutputTree();
    }
  } else if (format == "Meta Image") {
    auto* outputter = dynamic_cast<MetaOutputter*>(converter->outputter);
    if (!outputter) return;
    MetaOptionsDlg dialog(this, outputter);
    dialog.ShowModal();
    if (dialog.directoriesChanged) {
      outputTree->Clear();
      RebuildOutputTree();
    }
    // Headers only are written beside the DICOM files: the output root is not used then.
    if (outputter->headerOnly)
      outputTree->SetItemTextColour(outputTree->GetRootItem(), *wxLIGHT_GREY);
    else
      ResetOutputRootColour();
  }
}

}  // namespace zel
