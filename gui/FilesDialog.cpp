#include "gui/FilesDialog.h"

namespace zel {

FilesDialog::FilesDialog(wxWindow* parent)
    : wxFileDialog(parent, "Choose files", "", "", "DICOM files (*.dcm)|*.dcm|All files (*.*)|*.*",
                   wxFD_OPEN | wxFD_MULTIPLE) {}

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
