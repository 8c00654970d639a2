// The options of the BrainVoyager format: volumes to skip, the ".v16" file, and the
// panel's separate-directory setting.
#pragma once

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/spinctrl.h>

namespace zel {

struct BvOptions;
class TsPanel;

class BvOptionsDlg : public wxDialog {
 public:
  BvOptionsDlg(TsPanel* panel, BvOptions& options);

 private:
  void OnOkay(wxCommandEvent& event);

  BvOptions& options;  // what "Okay" sets
  TsPanel* panel;      // not owned
  wxSpinCtrl* skipSpin;
  wxCheckBox* v16Check;
  wxCheckBox* separateCheck;

 public:
  // Set by "Okay": the separate-directory setting changed; "Save .v16 file" changed.
  // A new skip count sets neither: it changes no output name.
  bool directoriesChanged = false;
  bool v16Changed = false;

 private:
  wxDECLARE_EVENT_TABLE();
};

}  // namespace zel
