#include "gui/OverwriteDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gui/DisplayText.h"

namespace zel {

OverwriteDlg::OverwriteDlg(wxWindow* parent, const char* path)
    // Above a parent that stays on top (the busy window), as its child.
    : wxDialog(parent, wxID_ANY, "Confirm file overwrite", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | (parent && parent->HasFlag(wxSTAY_ON_TOP) ? wxSTAY_ON_TOP : 0)) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // A path that is not UTF-8 (a name from an older DICOM character set) still shows, and
  // an "&" in it is shown as such, not taken for a mnemonic.
  top->Add(new wxStaticText(this, wxID_ANY,
                            wxControl::EscapeMnemonics(wxString::Format("%s exists. Overwrite?", ToDisplay(path)))),
           0, wxALL, 20);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  const struct {
    int id;
    const char* label;
  } answers[] = {{wxID_YES, "Yes"}, {wxID_YESTOALL, "Yes to All"}, {wxID_NO, "No"},
                 {wxID_CANCEL, "Cancel"}};
  for (const auto& answer : answers) {
    if (answer.id != wxID_YES) buttons->AddStretchSpacer(1);
    buttons->Add(new wxButton(this, answer.id, answer.label), 0);
  }
  top->Add(buttons, 0, wxEXPAND | wxALL, 20);
  SetSizerAndFit(top);
  Bind(wxEVT_BUTTON, &OverwriteDlg::OnButton, this);
}

void OverwriteDlg::OnButton(wxCommandEvent& event) { EndModal(event.GetId()); }

}  // namespace zel
