/*
 * Fills a dialog from `options` and the panel, and copies the choices back when "Okay" is pressed.
 * The check marks live in `checked`, one for each entry of `names`, because the list control holds
 * only the names that pass the filter; `shown` leads from a list entry back to its name. Marks
 * made on the list therefore have to be stored before the list is filled again and before the
 * options are written. The two public flags tell the caller what "Okay" changed, while the window
 * size is saved however the dialog ends.
 */
#include "gui/MetaOptionsDlg.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/time.h>

#include <algorithm>

#include "dicom/DicomDictionary.h"
#include "gui/OptionsCancel.h"
#include "gui/TsPanel.h"
#include "output/meta/MetaOptions.h"

namespace zel {
namespace {

// Where the settings keep the dialog's size.
const char* const kWidthKey = "MetaOptions/width";
const char* const kHeightKey = "MetaOptions/height";

}  // namespace

wxBEGIN_EVENT_TABLE(MetaOptionsDlg, wxDialog)
  EVT_BUTTON(wxID_OK, MetaOptionsDlg::OnOkay)
  EVT_BUTTON(wxID_CLEAR, MetaOptionsDlg::OnClearFields)
  EVT_CHECKBOX(MetaOptionsDlg::headerOnlyId, MetaOptionsDlg::OnHeaderOnly)
  EVT_TEXT(MetaOptionsDlg::filterId, MetaOptionsDlg::OnFilter)
wxEND_EVENT_TABLE()

MetaOptionsDlg::MetaOptionsDlg(TsPanel* panel, MetaOptions& options)
    : wxDialog(panel, wxID_ANY, "MetaImage options", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      options(options),
      panel(panel) {
  CancelOnCloseAndEscape(this);
  wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, "Add fields"), 0, wxLEFT | wxTOP, 10);

  // Meta group names describe the file, not the data set: they are not offered.
  for (const std::string& name : GenericDictionary().GetNames())
    if (name.compare(0, 2, "MF") != 0) names.push_back(wxString::FromUTF8(name));
  // Sized after `names` is complete, since both are read with the same index.
  checked.assign(names.size(), false);
  for (const std::string& name : options.extraFields) {
    auto found = std::find(names.begin(), names.end(), wxString::FromUTF8(name));
    if (found != names.end()) checked[found - names.begin()] = true;
  }

  filterBox = new wxTextCtrl(this, filterId);
  filterBox->SetHint("Filter");
  sizer->Add(filterBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

  fieldList = new wxCheckListBox(this, fieldListId);
  // Bound on the list itself: key events are not command events, so they do not travel up to the
  // dialog's event table.
  fieldList->Bind(wxEVT_CHAR, &MetaOptionsDlg::OnListChar, this);
  // `shown` is still empty here, so there are no marks on the list to store first; the marks come
  // from `checked`.
  ShowFilteredNames();
  fieldList->SetInitialSize(FromDIP(wxSize(300, 320)));
  sizer->Add(fieldList, 1, wxEXPAND | wxALL, 10);

  headerOnlyCheck = new wxCheckBox(this, headerOnlyId,
                                   wxString("Save header only ") +
                                       "(headers are saved in same directories as original DICOM series)");
  headerOnlyCheck->SetValue(options.headerOnly);
  sizer->Add(headerOnlyCheck, 0, wxALL, 10);

  separateCheck = new wxCheckBox(this, wxID_ANY, "Save each series in separate directory");
  separateCheck->SetValue(panel->GetSeparateDirectories());
  // Setting a check box from code sends no event, so OnHeaderOnly does not run for the initial
  // value and its rule is applied here.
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

  // Opened at that size, unless the settings keep another; the list can be made smaller.
  wxSize size = GetSize();
  fieldList->SetMinSize(FromDIP(wxSize(150, 100)));
  // Takes the window's minimum size from the smaller list, but also shrinks the window to it,
  // which is why `size` was read before.
  sizer->SetSizeHints(this);
  wxConfigBase* config = wxConfigBase::Get();
  size.x = config->ReadLong(kWidthKey, size.x);
  size.y = config->ReadLong(kHeightKey, size.y);
  // A stored size below the minimum is raised to it: with a minimum width of 420, a stored 300
  // opens at 420.
  SetSize(std::max(size.GetWidth(), GetMinWidth()), std::max(size.GetHeight(), GetMinHeight()));
}

// Runs after "Okay" and after a cancel alike, so a new size is kept even when the options are not.
MetaOptionsDlg::~MetaOptionsDlg() {
  wxConfigBase* config = wxConfigBase::Get();
  config->Write(kWidthKey, static_cast<long>(GetSize().GetWidth()));
  config->Write(kHeightKey, static_cast<long>(GetSize().GetHeight()));
  config->Flush();
}

// With `shown` = {4, 9}, the mark of entry 1 goes to checked[9]. Names outside `shown` are not
// touched. This is valid only while the list still holds the entries `shown` was made for.
void MetaOptionsDlg::StoreShownChecks() {
  for (unsigned entry = 0; entry < shown.size(); ++entry) checked[shown[entry]] = fieldList->IsChecked(entry);
}

void MetaOptionsDlg::ShowFilteredNames() {
  const wxString wanted = filterBox->GetValue().Upper();
  shown.clear();
  wxArrayString entries;
  for (size_t index = 0; index < names.size(); ++index) {
    // Both sides are in upper case, so "echo" finds a name such as "EchoTime"; an empty filter
    // lets every name through.
    if (!names[index].Upper().Contains(wanted)) continue;
    shown.push_back(index);
    entries.Add(names[index]);
  }
  // Thousands of names: filled while frozen, which the GTK list takes many times faster.
  fieldList->Freeze();
  // Replaces all entries and their marks, so the marks are set again from `checked` below.
  fieldList->Set(entries);
  for (unsigned entry = 0; entry < shown.size(); ++entry)
    if (checked[shown[entry]]) fieldList->Check(entry);
  fieldList->Thaw();
}

void MetaOptionsDlg::OnFilter(wxCommandEvent&) {
  StoreShownChecks();
  ShowFilteredNames();
}

void MetaOptionsDlg::OnListChar(wxKeyEvent& event) {
  const wxChar typed = event.GetUnicodeKey();
  // The space bar checks the entry; keys without a character move in the list.
  if (typed == WXK_NONE || typed <= ' ' || event.HasAnyModifiers()) {
    // Leaves the key to the list's own handling; without this the space bar and the arrow keys
    // would have no effect there.
    event.Skip();
    return;
  }
  const wxString prefix = typeAhead.Type(wxUniChar(typed), wxGetUTCTimeMillis()).Upper();
  // Searches the shown names only and stops at the first match. With `shown` = {2, 5} and a match
  // in names[5], entry 1 is selected. Without a match the selection stays where it was.
  for (unsigned entry = 0; entry < shown.size(); ++entry) {
    if (names[shown[entry]].Upper().StartsWith(prefix)) {
      fieldList->SetSelection(entry);
      fieldList->EnsureVisible(entry);
      return;
    }
  }
}

void MetaOptionsDlg::OnHeaderOnly(wxCommandEvent&) {
  if (headerOnlyCheck->GetValue()) {
    separateCheck->SetValue(false);
    separateCheck->Disable();
  } else {
    // The box can be used again but stays unchecked: the mark it had before is not brought back.
    separateCheck->Enable();
  }
}

// Changes the marks in the dialog alone; `options` keeps its fields until "Okay".
void MetaOptionsDlg::OnClearFields(wxCommandEvent&) {
  // Hidden names too: the list starts empty again whatever the filter shows.
  checked.assign(names.size(), false);
  for (unsigned entry = 0; entry < fieldList->GetCount(); ++entry) fieldList->Check(entry, false);
}

void MetaOptionsDlg::OnOkay(wxCommandEvent&) {
  if (headerOnlyCheck->GetValue() != options.headerOnly) {
    options.headerOnly = headerOnlyCheck->GetValue();
    // Headers only write no .raw files.
    filesChanged = true;
  }
  // Marks made since the filter last changed exist only in the control until now.
  StoreShownChecks();
  // Built anew in the order of `names`. A change of the fields alone sets neither flag.
  options.extraFields.clear();
  for (size_t index = 0; index < names.size(); ++index)
    if (checked[index]) options.extraFields.push_back(names[index].utf8_string());
  if (separateCheck->GetValue() != panel->GetSeparateDirectories()) {
    panel->SetSeparateDirectories(separateCheck->GetValue());
    directoriesChanged = true;
  }
  EndModal(wxID_OK);
}

}  // namespace zel
