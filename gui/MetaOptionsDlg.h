// The options of the MetaImage format: extra header fields from the generic dictionary,
// headers only (written beside the DICOM files), and the panel's separate-directory
// setting, which headers only turns off. A filter box narrows the list of field names;
// names it hides keep their check marks. The dialog can be resized, and its size is kept
// in the program's settings.
#pragma once

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <vector>

#include "gui/TypeAhead.h"

namespace zel {

struct MetaOptions;
class TsPanel;

class MetaOptionsDlg : public wxDialog {
 public:
  MetaOptionsDlg(TsPanel* panel, MetaOptions& options);
  ~MetaOptionsDlg() override;

  // Window ids of the controls with handlers.
  enum { headerOnlyId = 0, fieldListId = 1, filterId = 2 };

 private:
  void OnOkay(wxCommandEvent& event);
  void OnClearFields(wxCommandEvent& event);
  void OnHeaderOnly(wxCommandEvent& event);
  void OnFilter(wxCommandEvent& event);
  void OnListChar(wxKeyEvent& event);
  // Keeps the check marks of the shown entries in `checked`.
  void StoreShownChecks();
  // Shows the names that contain the filter's text, with their check marks.
  void ShowFilteredNames();

  MetaOptions& options;  // what "Okay" sets
  TsPanel* panel;        // not owned
  wxCheckBox* headerOnlyCheck;
  wxCheckBox* separateCheck;
  wxCheckListBox* fieldList;
  wxTextCtrl* filterBox;
  std::vector<wxString> names;  // every name offered, in dictionary order
  std::vector<bool> checked;    // per name, shown or not
  std::vector<size_t> shown;    // the index in `names` of each entry of the list
  TypeAhead typeAhead;

 public:
  // Set by "Okay" when the separate-directory setting changed.
  bool directoriesChanged = false;
  // Set by "Okay" when headers only changed, and with it the files of every series.
  bool filesChanged = false;

 private:
  wxDECLARE_EVENT_TABLE();
};

}  // namespace zel
