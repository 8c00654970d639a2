/*
 * Edits a single panel setting in a modal dialog. The check box starts from the panel's value, and
 * only "Okay" writes it back; directoriesChanged then tells the opener whether anything differs.
 */
#include "gui/SpmOptionsDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "gui/OptionsCancel.h"
#include "gui/TsPanel.h"

namespace zel {

wxBEGIN_EVENT_TABLE(SpmOptionsDlg, wxDialog)
  EVT_BUTTON(wxID_OK, SpmOptionsDlg::OnOkay)
wxEND_EVENT_TABLE()

SpmOptionsDlg::SpmOptionsDlg(TsPanel* panel)
    : wxDialog(panel, wxID_ANY, "SPM Analyze options", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      panel(panel) {
  CancelOnCloseAndEscape(this);
  wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
  separateCheck = new wxCheckBox(this, wxID_ANY, "Save each series in separate directory");
  separateCheck->SetValue(panel->GetSeparateDirectories());
  sizer->Add(separateCheck, 0, wxALL, 10);
  sizer->Add(new wxButton(this, wxID_OK, "Okay"), 0, wxALIGN_RIGHT | wxALL, 10);
  SetSizerAndFit(sizer);
}

// Compares with the panel's present value, so ticking and unticking the box again counts as no
// change and leaves directoriesChanged false.
void SpmOptionsDlg::OnOkay(wxCommandEvent&) {
  if (separateCheck->GetValue() != panel->GetSeparateDirectories()) {
    panel->SetSeparateDirectories(separateCheck->GetValue());
    directoriesChanged = true;
  }
  EndModal(wxID_OK);
}

}  // namespace zel
