#include "gui/FilesDialog.h"

namespace zel {

namespace {

// ".dcm" in any letter case (GTK's patterns are case-sensitive); "*" for all files, since
// GTK's "*.*" hides names without a dot.
const char* const kWildcard =
    "DICOM files (*.dcm)|*.dcm;*.dcM;*.dCm;*.dCM;*.Dcm;*.DcM;*.DCm;*.DCM|All files (*.*)|*";

}  // namespace

FilesDialog::FilesDialog(wxWindow* parent)
    : wxFileDialog(parent, "Choose files", "", "", kWildcard, wxFD_OPEN | wxFD_MULTIPLE) {}

void FilesDialog::SetPaths(const wxArrayString& paths) {
  pathsGiven = true;
  givenPaths = paths;
}

void FilesDialog::GetPaths(wxArrayString& paths) const {
  if (pathsGiven)
    paths = givenPaths;
  else
    wxFileDialog::GetPaths(paths);
}

}  // namespace zel
