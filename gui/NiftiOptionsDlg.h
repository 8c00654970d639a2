// The options of the NIfTI format: one 4-D file per series or one 3-D file per volume,
// gzip compression, the JSON sidecars, the diffusion tables, and the panel's
// separate-directory setting.
#pragma once

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>

namespace zel {

struct NiftiOptions;
class TsPanel;

class NiftiOptionsDlg : public wxDialog {
 public:
  NiftiOptionsDlg(TsPanel* panel, NiftiOptions& options);

  // The entries of the volumes box.
  enum { fourDEntry = 0, threeDEntry = 1 };

 private:
  void OnOkay(wxCommandEvent& event);

  NiftiOptions& options;  // what "Okay" sets
  TsPanel* panel;         // not owned
  wxRadioBox* volumesBox;
  wxCheckBox* gzipCheck;
  wxCheckBox* sidecarCheck;
  wxCheckBox* diffusionCheck;
  wxCheckBox* separateCheck;

 public:
  // Set by "Okay": the separate-directory setting changed; an option that changes the files
  // of a series changed (the lists of output files are then made again).
  bool directoriesChanged = false;
  bool filesChanged = false;

 private:
  wxDECLARE_EVENT_TABLE();
};

}  // namespace zel
