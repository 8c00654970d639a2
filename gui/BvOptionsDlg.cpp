/*
 * Shows the BrainVoyager settings in a modal dialog and writes them back only when "Okay" is
 * pressed. The constructor fills the controls from two places, the caller's options and the panel,
 * and OnOkay returns each value to where it came from. Both must therefore outlive the dialog.
 */
#include "gui/BvOptionsDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "gui/OptionsCancel.h"
#include "gui/TsPanel.h"
#include "output/bv/BvOptions.h"

namespace zel {

wxBEGIN_EVENT_TABLE(BvOptionsDlg, wxDialog)
  EVT_BUTTON(wxID_OK, BvOptionsDlg::OnOkay)
wxEND_EVENT_TABLE()

BvOptionsDlg::BvOptionsDlg(TsPanel* panel, BvOptions& options)
    : wxDialog(panel, wxID_ANY, "BrainVoyager options", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      options(options),
      panel(panel) {
  CancelOnCloseAndEscape(this);
  wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);

  wxBoxSizer* skipRow = new wxBoxSizer(wxHORIZONTAL);
  skipRow->Add(new wxStaticText(this, wxID_ANY, "Skip volumes:"), 0, wxALIGN_CENTER_VERTICAL | wxTOP, 5);
  skipSpin = new wxSpinCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100);
  skipSpin->SetValue(options.skipVolumes);
  skipRow->Add(skipSpin);
  sizer->Add(skipRow, 0, wxALL, 10);

  v16Check = new wxCheckBox(this, wxID_ANY, "Save .v16 file");
  v16Check->SetValue(options.saveV16);
  sizer->Add(v16Check, 0, wxALL, 10);

  separateCheck = new wxCheckBox(this, wxID_ANY, "Save each series in separate directory");
  separateCheck->SetValue(panel->GetSeparateDirectories());
  sizer->Add(separateCheck, 0, wxALL, 10);

  sizer->Add(new wxButton(this, wxID_OK, "Okay"), 0, wxALIGN_RIGHT | wxALL, 10);
  SetSizerAndFit(sizer);
}

void BvOptionsDlg::OnOkay(wxCommandEvent&) {
  // Keeps the count within the control's own limits, 0 to 100 as built above: 150 would become
  // 100.
  const int skip = std::clamp(skipSpin->GetValue(), skipSpin->GetMin(), skipSpin->GetMax());
  if (skip != options.skipVolumes) options.skipVolumes = skip;
  // Compared before it is stored, so the flag reports a real change; ticking and unticking the box
  // leaves it false.
  if (v16Check->GetValue() != options.saveV16) {
    options.saveV16 = v16Check->GetValue();
    v16Changed = true;
  }
  // This setting belongs to the panel, not to the options, and has a flag of its own.
  if (separateCheck->GetValue() != panel->GetSeparateDirectories()) {
    panel->SetSeparateDirectories(separateCheck->GetValue());
    directoriesChanged = true;
  }
  EndModal(wxID_OK);
}

}  // namespace zel
