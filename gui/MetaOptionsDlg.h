// The options of the MetaImage format: extra header fields from the generic dictionary,
// headers only (written beside the DICOM files), and the panel's separate-directory
// setting, which headers only turns off.
#pragma once

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/dialog.h>

namespace zel {

class MetaOutputter;
class TsPanel;

class MetaOptionsDlg : public wxDialog {
 public:
  MetaOptionsDlg(TsPanel* panel, MetaOutputter* outputter);

  // Window ids of the two controls with handlers.
  enum { headerOnlyId = 0, fieldListId = 1 };

 private:
  void OnOkay(wxCommandEvent& event);
  void OnClearFields(wxCommandEvent& event);
  void OnHeaderOnly(wxCommandEvent& event);

  MetaOutputter* outputter;  // not owned
  TsPanel* panel;            // not owned
  wxCheckBox* headerOnlyCheck;
  wxCheckBox* separateCheck;
  wxCheckListBox* fieldList;

 public:
  // Set by "Okay" when the separate-directory setting changed.
  bool directoriesChanged = false;
  // Set by "Okay" when headers only changed, and with it the files of every series.
  bool filesChanged = false;

 private:
  wxDECLARE_EVENT_TABLE();
};

}  // namespace zel
