// The question asked before an existing output file is replaced: Yes, Yes to All, No or
// Cancel; ShowModal returns the id of the button pressed.
#pragma once

#include <wx/dialog.h>

namespace zel {

class OverwriteDlg : public wxDialog {
 public:
  OverwriteDlg(wxWindow* parent, const char* path);

 private:
  void OnButton(wxCommandEvent& event);
};

}  // namespace zel
