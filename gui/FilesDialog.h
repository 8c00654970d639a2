// The "Choose files" dialog: the platform's multi-selection file chooser. Its choice can
// also be given from code, because the GTK chooser cannot be answered before it is shown.
#pragma once

#include <wx/filedlg.h>

namespace zel {

class FilesDialog : public wxFileDialog {
 public:
  explicit FilesDialog(wxWindow* parent);

  // From now on GetPaths gives `paths` instead of what the chooser shows.
  void SetPaths(const wxArrayString& paths);
  void GetPaths(wxArrayString& paths) const override;

 private:
  bool pathsGiven = false;
  wxArrayString givenPaths;
};

}  // namespace zel
