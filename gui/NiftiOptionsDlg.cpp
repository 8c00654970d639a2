/*
 * Shows the NIfTI settings as a radio box and check boxes, and writes them back when "Okay" is
 * pressed. Four of the values belong to `options`, the fifth to the panel, so each group has a
 * flag of its own that tells the caller what changed. Pressing "Okay" without a change leaves both
 * flags false.
 */
#include "gui/NiftiOptionsDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <string>
#include <utility>

#include "gui/OptionsCancel.h"
#include "gui/TsPanel.h"
#include "output/nifti/NiftiOptions.h"

namespace zel {

wxBEGIN_EVENT_TABLE(NiftiOptionsDlg, wxDialog)
  EVT_BUTTON(wxID_OK, NiftiOptionsDlg::OnOkay)
wxEND_EVENT_TABLE()

NiftiOptionsDlg::NiftiOptionsDlg(TsPanel* panel, NiftiOptions& options)
    : wxDialog(panel, wxID_ANY, "NIfTI options", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      options(options),
      panel(panel) {
  CancelOnCloseAndEscape(this);
  wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);

  // The order has to match fourDEntry (0) and threeDEntry (1), which are used as positions in this
  // box.
  const wxString volumes[] = {"Save the volumes of a series in one 4-D file",
                              "Save each volume in separate 3-D file"};
  volumesBox = new wxRadioBox(this, wxID_ANY, "Volumes", wxDefaultPosition, wxDefaultSize,
                              WXSIZEOF(volumes), volumes, 1, wxRA_SPECIFY_COLS);
  volumesBox->SetSelection(options.splitVolumes ? threeDEntry : fourDEntry);
  sizer->Add(volumesBox, 0, wxEXPAND | wxALL, 10);

  gzipCheck = new wxCheckBox(this, wxID_ANY, "Save compressed .nii.gz files");
  gzipCheck->SetValue(options.gzip);
  sizer->Add(gzipCheck, 0, wxALL, 10);

  sidecarCheck = new wxCheckBox(this, wxID_ANY, "Save .json sidecar file beside each image");
  sidecarCheck->SetValue(options.sidecar);
  sizer->Add(sidecarCheck, 0, wxALL, 10);

  diffusionCheck = new wxCheckBox(this, wxID_ANY, "Save .bval and .bvec files of diffusion series");
  diffusionCheck->SetValue(options.diffusionTables);
  sizer->Add(diffusionCheck, 0, wxALL, 10);

  separateCheck = new wxCheckBox(this, wxID_ANY, "Save each series in separate directory");
  separateCheck->SetValue(panel->GetSeparateDirectories());
  sizer->Add(separateCheck, 0, wxALL, 10);

  sizer->Add(new wxButton(this, wxID_OK, "Okay"), 0, wxALIGN_RIGHT | wxALL, 10);
  SetSizerAndFit(sizer);
}

void NiftiOptionsDlg::OnOkay(wxCommandEvent&) {
  const bool split = volumesBox->GetSelection() == threeDEntry;
  // Pairs each option with the value its control now has. The first pair spells out its type
  // because the compiler takes the element type of the list from it; the others are bare braces.
  for (const auto& [option, value] : {std::pair<bool*, bool>{&options.splitVolumes, split},
                                      {&options.gzip, gzipCheck->GetValue()},
                                      {&options.sidecar, sidecarCheck->GetValue()},
                                      {&options.diffusionTables, diffusionCheck->GetValue()}}) {
    // Only a real difference sets filesChanged: if just gzip was switched, three pairs are skipped
    // here and the second sets the flag.
    if (*option == value) continue;
    *option = value;
    filesChanged = true;
  }
  // Kept apart from the loop, as this setting is the panel's and changes where files go.
  if (separateCheck->GetValue() != panel->GetSeparateDirectories()) {
    panel->SetSeparateDirectories(separateCheck->GetValue());
    directoriesChanged = true;
  }
  EndModal(wxID_OK);
}

}  // namespace zel
