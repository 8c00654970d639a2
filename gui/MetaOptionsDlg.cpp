#include "gui/MetaOptionsDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "dicom/DicomDictionary.h"
#include "gui/OptionsCancel.h"
#include "gui/TsPanel.h"
#include "convert/Converter.h"
#include "output/MetaOutputter.h"

namespace zel {

wxBEGIN_EVENT_TABLE(MetaOptionsDlg, wxDialog)
  EVT_BUTTON(wxID_OK, MetaOptionsDlg::OnOkay)
  EVT_BUTTON(wxID_CLEAR, MetaOptionsDlg::OnClearFields)
  EVT_CHECKBOX(MetaOptionsDlg::headerOnlyId, MetaOptionsDlg::OnHeaderOnly)
wxEND_EVENT_TABLE()

MetaOptionsDlg::MetaOptionsDlg(TsPanel* panel, MetaOutputter* outputter)
    : wxDialog(panel, wxID_ANY, "MetaImage options", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      outputter(outputter),
      panel(panel) {
  CancelOnCloseAndEscape(this);
  wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, "Add fields"), 0, wxLEFT | wxTOP, 10);

  // Meta group names describe the file, not the data set: they are not offered.
  wxArrayString names;
  for (const std::string& name : GenericDictionary().GetNames())
    if (name.compare(0, 2, "MF") != 0) names.Add(wxString::FromUTF8(name));
  // Thousands of names: filled while frozen, which the GTK list takes many times faster.
  fieldList = new wxCheckListBox(this, fieldListId);
  fieldList->Freeze();
  fieldList->Append(names);
  fieldList->Thaw();
  for (const std::string& name : outputter->extraFields) {
    const int index = fieldList->FindString(wxString::FromUTF8(name), true);
    if (index != wxNOT_FOUND) fieldList->Check(index);
  }
  sizer->Add(fieldList, 1, wxEXPAND | wxALL, 10);

  headerOnlyCheck = new wxCheckBox(this, headerOnlyId,
                                   wxString("Save header only ") +
                                       "(headers are saved in same directories as original DICOM series)");
  headerOnlyCheck->SetValue(outputter->headerOnly);
  sizer->Add(headerOnlyCheck, 0, wxALL, 10);

  separateCheck = new wxCheckBox(this, wxID_ANY, "Save each series in separate directory");
  separateCheck->SetValue(panel->GetSeparateDirectories());
  if (headerOnlyCheck->GetValue()) {
    separateCheck->SetValue(false);
    separateCheck->Disable();
  }
  sizer->Add(separateCheck, 0, wxALL, 10);

  wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, wxID_CLEAR, "Clear fields"));
  buttons->AddSpacer(10);
  buttons->Add(new wxButton(this, wxID_OK, "Okay"));
  sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
  SetSizerAndFit(sizer);
}

void MetaOptionsDlg::OnHeaderOnly(wxCommandEvent&) {
  if (headerOnlyCheck->GetValue()) {
    separateCheck->SetValue(false);
    separateCheck->Disable();
  } else {
    separateCheck->Enable();
  }
}

void MetaOptionsDlg::OnClearFields(wxCommandEvent&) {
  for (unsigned i = 0; i < fieldList->GetCount(); ++i) fieldList->Check(i, false);
}

void MetaOptionsDlg::OnOkay(wxCommandEvent&) {
  if (headerOnlyCheck->GetValue() != outputter->headerOnly) {
    outputter->headerOnly = headerOnlyCheck->GetValue();
    // Headers only write no .raw files: each series' list of files is made again, with the
    // output name it has, renamed or not.
    for (const std::string& uid : panel->GetConverter()->GetSeriesList()) outputter->MakeOutputFiles(uid);
    filesChanged = true;
  }
  outputter->extraFields.clear();
  for (unsigned i = 0; i < fieldList->GetCount(); ++i)
    if (fieldList->IsChecked(i)) outputter->extraFields.push_back(fieldList->GetString(i).utf8_string());
  if (separateCheck->GetValue() != panel->GetSeparateDirectories()) {
    panel->SetSeparateDirectories(separateCheck->GetValue());
    directoriesChanged = true;
  }
  EndModal(wxID_OK);
}

}  // namespace zel
