// The options of the SPM Analyze format: only the panel's separate-directory setting.
#pragma once

#include <wx/checkbox.h>
#include <wx/dialog.h>

namespace zel {

class TsPanel;

class SpmOptionsDlg : public wxDialog {
 public:
  explicit SpmOptionsDlg(TsPanel* panel);

 private:
  void OnOkay(wxCommandEvent& event);

  TsPanel* panel;  // not owned
  wxCheckBox* separateCheck;

 public:
  // Set by "Okay" when the separate-directory setting changed.
  bool directoriesChanged = false;

 private:
  wxDECLARE_EVENT_TABLE();
};

}  // namespace zel
