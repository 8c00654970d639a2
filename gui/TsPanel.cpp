/*
 * Joins a Converter, which holds the loaded series, to two trees that display them and to the
 * buttons, menus and drops that change them. Paths go into the converter first; the trees are then
 * filled from it, series by series, under the series uid. Commands that alter names, format or
 * folders follow the same order: change the converter, then rebuild the output tree. The root
 * label of the output tree is where the output root lives, and the jobs of a run are taken from
 * that tree. Problems met on the way are collected by the converter and shown by the panel after
 * the step that raised them.
 */
#include "gui/TsPanel.h"

#include <wx/choice.h>
#include <wx/config.h>
#include <wx/dirdlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include <algorithm>

#include "gui/CoreMessages.h"
#include "gui/DesktopContext.h"
#include "gui/DicomTreeCtrl.h"
#include "gui/DisplayText.h"
#include "gui/FilesDialog.h"
#include "gui/ttButton.h"
#include "gui/zelTreeItemData.h"
#include "gui/OutputTreeCtrl.h"
#include "output/OutputNaming.h"
#include "convert/Converter.h"
#include "convert/FolderFiles.h"
#include "series/SeriesFiles.h"

namespace zel {
namespace {

const char* const kDirKey = "dir";

// The output root of the last run, if it still exists; otherwise the working directory.
wxString ReadOutputRoot() {
  // Get() hands out the application's shared config object, so the setting below also holds for
  // later reads through it.
  wxConfigBase* config = wxConfigBase::Get();
  // The stored path as it was written: "$HOME" in a directory name is no variable.
  config->SetExpandEnvVars(false);
  wxString dir = config->Read(kDirKey, wxGetCwd());
  return wxDirExists(dir) ? dir : wxGetCwd();
}

// Every file below `folder`; names without a dot are listed too, the extension check
// decides about them. Folders that cannot be read are reported.
std::vector<std::string> CollectFiles(const wxString& folder) {
  std::vector<std::string> problems;
  std::vector<std::string> paths = ListFolderFiles(FromDisplay(folder), problems);
  // A folder that cannot be read costs one error line; the files found elsewhere are still
  // returned.
  for (const std::string& problem : problems) wxLogError("%s", ToDisplay(problem));
  return paths;
}

wxString Files(int count) { return wxString::Format("%d %s", count, count == 1 ? "file" : "files"); }

// The status line after a run, from its result: "Finished: N files written, K skipped, F
// failed", or "Cancelled: N files written". `listed`: the files each series was to give.
wxString RunStatusText(const RunResult& result, const std::map<std::string, int>& listed) {
  int written = 0, skipped = 0, failed = 0;
  for (const SeriesResult& series : result.series) {
    written += static_cast<int>(series.written.size());
    skipped += static_cast<int>(series.kept.size());
    // A series that has no entry in `listed` counts as planned with 0 files.
    const auto planned = listed.find(series.uid);
    failed += FilesNotWritten(series, planned == listed.end() ? 0 : planned->second);
  }
  // A cancelled run names the written files alone; the skipped and failed sums are dropped.
  if (result.cancelled) return "Cancelled: " + Files(written) + " written";
  return wxString::Format("Finished: %s written, %d skipped, %d failed", Files(written), skipped, failed);
}

// The status line after adding files: the files the action took, the series there are now.
wxString AddedText(size_t files, size_t series) {
  // `files` is a difference of two FileCount() results: 10 files before and 14 after, now in 3
  // series, give "Added 4 files (3 series)".
  return wxString::Format("Added %s (%zu series)", Files(static_cast<int>(files)), series);
}

// The format choice lists the formats in the registry's order.
int ChoiceEntry(const std::string& key) {
  // The index found here is valid for the choice because CreateControls appends the labels in a
  // loop over the same entries. An unknown key gives wxNOT_FOUND, which leaves the choice without
  // a selection.
  const std::vector<FormatEntry>& formats = OutputFormats().Entries();
  for (size_t i = 0; i < formats.size(); ++i) {
    if (formats[i].key == key) return static_cast<int>(i);
  }
  return wxNOT_FOUND;
}

// The key of the format at `entry` of the choice; empty for none.
std::string ChosenKey(int entry) {
  const std::vector<FormatEntry>& formats = OutputFormats().Entries();
  // wxNOT_FOUND is -1 and fails the first test, so the list is indexed only with 0 to size - 1.
  return entry >= 0 && entry < static_cast<int>(formats.size()) ? formats[entry].key : std::string();
}

}  // namespace

// The converter can be built from formatKey in the initialiser list because the header declares
// formatKey, with its default, before converter. Command line paths come last, since adding them
// fills the trees that CreateControls makes.
TsPanel::TsPanel(wxWindow* parent, const std::vector<std::string>& paths)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      converter(new Converter(formatKey)) {
  CreateControls(ReadOutputRoot());
  BindEvents();
  DragAcceptFiles(true);
  if (!paths.empty()) AddCommandLinePaths(paths);
}

// The child windows are destroyed by the base class after this body has run, so the output root
// can still be read from the tree here. The converter is a plain pointer owned by the panel and
// has to be deleted by hand.
TsPanel::~TsPanel() {
  wxConfigBase* config = wxConfigBase::Get();
  config->Write(kDirKey, outputTree->GetItemText(outputTree->GetRootItem()));
  config->Flush();
  delete converter;
}

// Sets the control pointers, which have no initial value; nothing may use a tree, the choice or
// the path label before this has run.
void TsPanel::CreateControls(const wxString& outputRoot) {
  inputTree = new DicomTreeCtrl(this, inputTreeId);
  outputTree = new OutputTreeCtrl(this, outputTreeId, outputRoot.utf8_str());
  wxArrayString labels;
  for (const FormatEntry& format : OutputFormats().Entries()) labels.Add(ToDisplay(format.label));
  formatChoice = new wxChoice(this, formatChoiceId, wxDefaultPosition, wxDefaultSize, labels);
  // formatKey starts as the registry's first key, so the choice and the converter agree from the
  // start.
  formatChoice->SetSelection(ChoiceEntry(formatKey));
  // The label shows paths literally: an "&" in a path is no mnemonic.
  pathLabel = new wxStaticText(this, wxID_ANY, wxControl::EscapeMnemonics(outputRoot));

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND);
  top->Add(new wxStaticText(this, wxID_ANY, "Dicom series to convert"), 0, wxLEFT | wxTOP, 20);
  top->AddSpacer(10);

  auto* inputRow = new wxBoxSizer(wxHORIZONTAL);
  inputRow->Add(inputTree, 1, wxEXPAND);
  auto* inputButtons = new wxBoxSizer(wxVERTICAL);
  inputButtons->Add(new ttButton(this, addFilesId, "Add files", "Add files to convert"), 0,
                    wxBOTTOM, 10);
  inputButtons->Add(
      new ttButton(this, addFolderId, "Add folder", "Add directory of files to convert"), 0,
      wxBOTTOM, 10);
  inputButtons->Add(new ttButton(this, removeId, "Remove", "Remove series from list"), 0,
                    wxBOTTOM, 10);
  inputRow->Add(inputButtons, 0, wxLEFT, 20);
  // Both tree rows have proportion 1 and share the spare height equally; the other rows keep their
  // own height.
  top->Add(inputRow, 1, wxEXPAND | wxLEFT | wxRIGHT, 20);

  top->Add(formatChoice, 0, wxLEFT | wxTOP, 20);
  top->AddSpacer(10);

  auto* outputRow = new wxBoxSizer(wxHORIZONTAL);
  outputRow->Add(outputTree, 1, wxEXPAND);
  auto* outputButtons = new wxBoxSizer(wxVERTICAL);
  outputButtons->Add(new ttButton(this, optionsId, "Options", "Options for this format"), 0,
                     wxBOTTOM, 10);
  outputButtons->Add(
      new ttButton(this, directoryId, "Directory", "Select directory for converted files"), 0,
      wxBOTTOM, 10);
  outputButtons->Add(
      new ttButton(this, renameId, "Rename", "Change names of output files/directories"), 0);
  outputRow->Add(outputButtons, 0, wxLEFT, 20);
  top->Add(outputRow, 1, wxEXPAND | wxLEFT | wxRIGHT, 20);

  top->Add(pathLabel, 0, wxALL, 20);
  top->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND);
  top->AddSpacer(10);

  auto* sessionRow = new wxBoxSizer(wxHORIZONTAL);
  sessionRow->Add(
      new ttButton(this, newSessionId, "New session", "Clear list and start new session"));
  sessionRow->AddSpacer(20);
  sessionRow->Add(new ttButton(this, convertAllId, "Convert all", "Convert all files"));
  sessionRow->AddSpacer(20);
  sessionRow->Add(new ttButton(this, wxID_EXIT, "Quit", "Quit the application"));
  top->Add(sessionRow, 0, wxALIGN_RIGHT | wxRIGHT, 20);
  top->AddSpacer(10);

  // The panel takes ownership of the sizer and, through it, of the nested ones.
  SetSizer(top);
  SetAutoLayout(true);
  Layout();
}

// Button and menu events are told apart by their event type, so one id can serve both: removeId,
// directoryId and renameId are bound twice and lead to the same handler. The tree events are
// filtered by id, because both trees send the same kinds.
void TsPanel::BindEvents() {
  Bind(wxEVT_BUTTON, &TsPanel::OnAddFiles, this, addFilesId);
  Bind(wxEVT_BUTTON, &TsPanel::OnAddFolder, this, addFolderId);
  Bind(wxEVT_BUTTON, &TsPanel::OnRemove, this, removeId);
  Bind(wxEVT_BUTTON, &TsPanel::OnOptions, this, optionsId);
  Bind(wxEVT_BUTTON, &TsPanel::OnDirectory, this, directoryId);
  Bind(wxEVT_BUTTON, &TsPanel::OnRename, this, renameId);
  Bind(wxEVT_BUTTON, &TsPanel::OnNewSession, this, newSessionId);
  Bind(wxEVT_BUTTON, &TsPanel::OnConvertAll, this, convertAllId);
  Bind(wxEVT_BUTTON, &TsPanel::OnQuit, this, wxID_EXIT);
  Bind(wxEVT_CHOICE, &TsPanel::OnFormatChange, this, formatChoiceId);
  Bind(wxEVT_TREE_SEL_CHANGED, &TsPanel::OnInputSelectionChanged, this, inputTreeId);
  Bind(wxEVT_TREE_SEL_CHANGED, &TsPanel::OnOutputSelectionChanged, this, outputTreeId);
  Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &TsPanel::OnOutputBeginLabelEdit, this, outputTreeId);
  Bind(wxEVT_TREE_END_LABEL_EDIT, &TsPanel::OnOutputEndLabelEdit, this, outputTreeId);
  Bind(wxEVT_DROP_FILES, &TsPanel::OnDropFiles, this);
  Bind(wxEVT_CONTEXT_MENU, &TsPanel::OnContextMenu, this);
  Bind(wxEVT_MENU, &TsPanel::OnRemove, this, removeId);
  Bind(wxEVT_MENU, &TsPanel::OnViewDicom, this, viewDicomItemId);
  Bind(wxEVT_MENU, &TsPanel::OnSeriesInfo, this, seriesInfoItemId);
  Bind(wxEVT_MENU, &TsPanel::OnViewImage, this, viewImageItemId);
  Bind(wxEVT_MENU, &TsPanel::OnViewVolume, this, viewVolumeItemId);
  Bind(wxEVT_MENU, &TsPanel::OnDirectory, this, directoryId);
  Bind(wxEVT_MENU, &TsPanel::OnRename, this, renameId);
}

// --- Adding files ---

std::unique_ptr<wxProgressDialog> TsPanel::CreateProgress(size_t count) {
  // Paths from the command line are added before the window is on screen: the dialog
  // cannot be placed over it then.
  wxWindow* parent = IsShownOnScreen() ? this : nullptr;
  // The dialog needs a range of at least 1, so an empty list is shown as 0 of 1. It is application
  // modal and stays up until the caller lets go of the pointer.
  return std::make_unique<wxProgressDialog>("Progress", "Adding files...",
                                            std::max<int>(static_cast<int>(count), 1), parent,
                                            wxPD_APP_MODAL | wxPD_CAN_ABORT);
}

// Returns how many of the paths were DICOM files, including refused ones, which is not the number
// of files the series gained; callers take that from FileCount().
size_t TsPanel::AddFileList(const std::vector<std::string>& paths, bool checkExtension,
                            wxProgressDialog& progress) {
  size_t dicom = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (AddOneFile(paths[i], checkExtension)) ++dicom;
    // The value stays below the maximum: 5 files give 0 to 4 of 5. At the maximum, a dialog
    // without wxPD_AUTO_HIDE would wait for the user to dismiss it. An abort takes effect after
    // the current file, and the files added so far stay in the converter.
    if (!progress.Update(static_cast<int>(i))) break;
  }
  return dicom;
}

size_t TsPanel::AddFolder(const wxString& folder, std::vector<wxString>& emptyFolders) {
  std::vector<std::string> files = CollectFiles(folder);
  // The temporary dialog lives until the end of this statement, thus for the whole of the loop.
  const size_t dicom = AddFileList(files, true, *CreateProgress(files.size()));
  // The text is collected, not shown, because the caller's closing "Added ..." line would replace
  // it in the status bar.
  if (dicom == 0) emptyFolders.push_back(ToDisplay(NoDicomFilesText(FromDisplay(folder), files.size())));
  return dicom;
}

// Sums over the series each time it is called. Taken before and after an action, the difference is
// what the series gained by it.
size_t TsPanel::FileCount() const {
  size_t files = 0;
  for (const std::string& uid : converter->GetSeriesList()) files += converter->GetSeriesFiles(uid).files.size();
  return files;
}

// Series that are already shown are handed over again, so files that have joined an existing
// series reach the trees too.
void TsPanel::AddAllSeriesToTrees() {
  for (const std::string& uid : converter->GetSeriesList()) AddSeriesToTrees(uid);
}

void TsPanel::AddCommandLinePaths(const std::vector<std::string>& paths) {
  std::vector<wxString> emptyFolders;
  const size_t before = FileCount();
  for (const std::string& argument : paths) {
    wxString path = ToDisplay(argument);
    if (wxFileExists(path)) {
      wxFileName full(path);
      // A relative file argument is resolved against the working directory before the converter
      // gets it. An argument that is neither a file nor a folder passes both tests by without
      // effect.
      full.MakeAbsolute();
      AddOneFile(FromDisplay(full.GetFullPath()), false);
    } else if (wxDirExists(path)) {
      wxLogStatus("Adding files...");
      AddFolder(path, emptyFolders);
    }
  }
  outputTree->Clear();
  AddAllSeriesToTrees();
  wxLogStatus("%s", AddedText(FileCount() - before, converter->GetSeriesList().size()));
  // Shown after the total, so that the last message about an empty folder is the one left in the
  // status bar.
  for (const wxString& text : emptyFolders) wxLogStatus("%s", text);
}

void TsPanel::OnAddFiles(wxCommandEvent&) {
  FilesDialog dialog(this);
  if (dialog.ShowModal() == wxID_OK) {
    wxBusyCursor busy;
    wxLogStatus("Searching directories...");
    wxArrayString chosen;
    dialog.GetPaths(chosen);
    std::vector<std::string> paths;
    for (const wxString& path : chosen) paths.push_back(FromDisplay(path));
    wxLogStatus("Adding files...");
    const size_t before = FileCount();
    // Files picked one by one are taken without the extension check, unlike those found by walking
    // a folder.
    AddFileList(paths, false, *CreateProgress(paths.size()));
    wxLogStatus("Creating tree...");
    AddAllSeriesToTrees();
    wxLogStatus("%s", AddedText(FileCount() - before, converter->GetSeriesList().size()));
    return;
  }
  // Reached only when the dialog was cancelled.
  wxLogStatus("Finished.");
}

// Does the work of AddFolder step by step, so that the status line can name each stage and the "no
// DICOM files" text can take the place of the total.
void TsPanel::OnAddFolder(wxCommandEvent&) {
  wxDirDialog dialog(this, "Select a directory of files to convert", "",
                     wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (dialog.ShowModal() == wxID_OK) {
    wxBusyCursor busy;
    wxLogStatus("Searching directories...");
    std::vector<std::string> files = CollectFiles(dialog.GetPath());
    wxLogStatus("Adding files...");
    const size_t before = FileCount();
    // Held in a variable, so the dialog also stays up while the trees are filled and closes when
    // the handler returns.
    std::unique_ptr<wxProgressDialog> progress = CreateProgress(files.size());
    const size_t dicom = AddFileList(files, true, *progress);
    wxLogStatus("Creating tree...");
    AddAllSeriesToTrees();
    if (dicom == 0) {
      wxLogStatus("%s", ToDisplay(NoDicomFilesText(FromDisplay(dialog.GetPath()), files.size())));
      return;
    }
    wxLogStatus("%s", AddedText(FileCount() - before, converter->GetSeriesList().size()));
    return;
  }
  wxLogStatus("Finished.");
}

void TsPanel::OnDropFiles(wxDropFilesEvent& event) {
  std::vector<wxString> emptyFolders;
  const size_t before = FileCount();
  for (int i = 0; i < event.GetNumberOfFiles(); ++i) {
    // The array of names belongs to the event; each path is copied out before it is used.
    wxString path = event.GetFiles()[i];
    if (wxFileExists(path)) {
      AddOneFile(FromDisplay(path), false);
    } else if (wxDirExists(path)) {
      AddFolder(path, emptyFolders);
    }
  }
  wxLogStatus("Creating tree...");
  // The output tree is filled from empty after all paths are in, once for the whole drop and not
  // once for each path.
  outputTree->Clear();
  AddAllSeriesToTrees();
  wxLogStatus("%s", AddedText(FileCount() - before, converter->GetSeriesList().size()));
  for (const wxString& text : emptyFolders) wxLogStatus("%s", text);
}

// --- The trees ---

void TsPanel::AddSeriesToTrees(const std::string& uid) {
  inputTree->AddSeries(uid, converter->GetSeriesFiles(uid));
  // Shows what the query for the input tree turned up before the output files are listed, which
  // may add problems of their own.
  ShowHeld(uid);
  AddSeriesToOutputTree(uid);
}

bool TsPanel::AddSeriesToOutputTree(const std::string& uid) {
  // Listing the output files can itself leave problems held for the series, so they are shown
  // after this call. The result is true in every case.
  outputTree->AddSeriesItems(uid, converter->GetSeriesFiles(uid), converter->GetOutputFiles(uid));
  ShowHeld(uid);
  return true;
}

bool TsPanel::AddOneFile(const std::string& path, bool checkExtension) {
  ProblemList problems;
  const bool taken = converter->AddFile(path.c_str(), checkExtension, &problems);
  const std::vector<Problem> said = problems.Take();
  ShowMessages(said);
  // A refused DICOM file counts as well: a folder holding nothing but one such file gives 1, and
  // the user sees the refusal without a further claim that the folder has no DICOM files.
  return taken || HasRefusal(said);
}

void TsPanel::ShowHeld(const std::string& uid) { ShowMessages(converter->TakeHeld(uid)); }

// Items that no longer belong stay unless the caller clears the tree or removes them first, as
// OnFormatChange and OnRemove do.
void TsPanel::RebuildOutputTree() {
  wxBusyCursor busy;
  for (const std::string& uid : converter->GetSeriesList()) AddSeriesToOutputTree(uid);
}

// The setting is kept in three places, which must change together. The panel's own copy outlives
// the converter and is what OnNewSession passes to the next one. The tree is not rebuilt here.
void TsPanel::SetSeparateDirectories(bool separate) {
  separateDirectories = separate;
  outputTree->separateDirectories = separate;
  converter->SetSeparateDirectories(separate);
}

// Undoes the light grey that OnOptions gives the root when the options leave the output root
// unused.
void TsPanel::ResetOutputRootColour() {
  outputTree->SetItemTextColour(outputTree->GetRootItem(), outputTree->GetForegroundColour());
}

void TsPanel::OnInputSelectionChanged(wxTreeEvent&) {
  // Only one tree has a selection at a time. Unselect() can raise this same event in the other
  // tree with nothing selected; without the IsOk() tests the two handlers would clear the
  // selection just made.
  if (inputTree->GetSelection().IsOk()) outputTree->Unselect();
}

void TsPanel::OnOutputSelectionChanged(wxTreeEvent&) {
  if (!outputTree->GetSelection().IsOk()) return;
  ShowOutputPath(outputTree->GetItemText(outputTree->GetSelection()));
  inputTree->Unselect();
}

// `text` stands for the selected item's own label, because at the end of a label edit the tree may
// still hold the old one. With no selection, or with the root selected, `text` is ignored and the
// root is shown.
void TsPanel::ShowOutputPath(const wxString& text) {
  wxTreeItemId root = outputTree->GetRootItem();
  wxTreeItemId item = outputTree->GetSelection();
  if (!item.IsOk() || item == root) {
    pathLabel->SetLabelText(outputTree->GetItemText(root));
    return;
  }
  wxString path = text;
  // The item is below the root here, so it has a parent. With root "/out", folder "study" and text
  // "a", the path grows from "a" to "study/a" to "/out/study/a", and the loop ends at the root.
  do {
    item = outputTree->GetItemParent(item);
    path = outputTree->GetItemText(item) + "/" + path;
  } while (item != root);
  pathLabel->SetLabelText(path);
}

// --- Commands ---

void TsPanel::OnRemove(wxCommandEvent&) {
  wxTreeItemId selection = inputTree->GetSelection();
  if (!selection.IsOk()) return;
  // Type 4 is a single file; the converter gives up whole series only.
  if (inputTree->GetItemType(selection) == 4) {
    wxLogError("Sorry, you'll have to remove the whole series.");
    return;
  }
  // The uids are read from the branch while it still exists; RemoveBranch below ends the use of
  // `selection`.
  for (const std::string& uid : inputTree->CollectSeriesUids(selection)) {
    converter->RemoveSeries(uid);
    outputTree->RemoveSeriesItems(uid);
  }
  inputTree->RemoveBranch(selection);
  // The remaining series may get other names once the removed ones no longer have to be told apart
  // from them.
  RebuildOutputTree();
}

void TsPanel::OnNewSession(wxCommandEvent&) {
  // The new registry is made before the old one goes, so that it never reuses its address.
  Converter* fresh = new Converter(formatKey);
  // A new converter knows nothing of the panel's setting, while the output tree keeps its own
  // copy.
  fresh->SetSeparateDirectories(separateDirectories);
  delete converter;
  converter = fresh;
  inputTree->Clear();
  outputTree->Clear();
  ResetOutputRootColour();
}

void TsPanel::OnFormatChange(wxCommandEvent&) {
  const std::string selected = ChosenKey(formatChoice->GetSelection());
  // Choosing the current format again must not throw away and rebuild the output tree.
  if (selected == formatKey) return;
  formatKey = selected;
  // Comes before the rebuild, which asks the converter for the output files of the format now set.
  converter->SetOutputFormat(formatKey);
  outputTree->Clear();
  RebuildOutputTree();
  ResetOutputRootColour();
}

void TsPanel::OnDirectory(wxCommandEvent&) {
  wxDirDialog dialog(this, "Select a directory for converted files", "",
                     wxDD_DEFAULT_STYLE | wxDD_NEW_DIR_BUTTON);
  if (dialog.ShowModal() != wxID_OK) return;
  // The root label is the only store of the output root: the destructor saves it and the path
  // display starts from it.
  outputTree->SetItemText(outputTree->GetRootItem(), dialog.GetPath());
  wxTreeItemId selection = outputTree->GetSelection();
  ShowOutputPath(selection.IsOk() ? outputTree->GetItemText(selection) : wxString());
}

void TsPanel::OnRename(wxCommandEvent&) {
  wxTreeItemId selection = outputTree->GetSelection();
  // Types 1 to 3 are directories and are edited in place. Type 4 is a file, whose base name is
  // asked for in a dialog and applies to the whole series. Other types have nothing to rename.
  switch (outputTree->GetItemType(selection)) {
    case 1:
    case 2:
    case 3:
      outputTree->EditLabel(selection);
      break;
    case 4: {
      wxTextEntryDialog dialog(this, "Please enter new name", "Rename output files",
                               ToDisplay(outputTree->GetItemBaseName(selection)),
                               wxOK | wxCANCEL | wxCENTRE);
      if (dialog.ShowModal() != wxID_OK) break;
      // The uid is copied out of the item's data, so it does not depend on the item afterwards.
      std::string uid = outputTree->GetData(selection)->seriesUid;
      converter->SetOutputName(uid, FromDisplay(dialog.GetValue()));
      // A name given or given up changes which of the others must be told apart.
      RebuildOutputTree();
      break;
    }
    default:
      break;
  }
}

void TsPanel::OnOutputBeginLabelEdit(wxTreeEvent& event) {
  int type = outputTree->GetItemType(event.GetItem());
  // Leaves types 1 to 3 editable, the same ones OnRename edits in place; this also covers edits
  // started by a click in the tree.
  if (type == 4 || type == 0) event.Veto();
}

void TsPanel::OnOutputEndLabelEdit(wxTreeEvent& event) {
  if (event.IsEditCancelled()) return;
  // A directory label is a directory name: what would lead elsewhere is replaced at once,
  // so that the tree shows the folder that will be written.
  const std::string typed = FromDisplay(event.GetLabel());
  const std::string label = SanitizeLabel(typed);
  if (label != typed) {
    // Without the veto the control would put the typed text over the sanitised label set below.
    event.Veto();
    outputTree->SetItemText(event.GetItem(), ToDisplay(label));
  }
  outputTree->StoreLabel(*converter, event.GetItem(), label);
  ShowOutputPath(ToDisplay(label));
  // Series that now share a folder, or no longer do, may be named anew; the tree is
  // changed once the edit is over.
  CallAfter([this] { RebuildOutputTree(); });
}

void TsPanel::OnConvertAll(wxCommandEvent&) {
  // Keeps input away from the windows, so that no command can change the converter or the trees
  // during the run.
  wxWindowDisabler disabled;
  wxBusyCursor busy;
  // Shows the busy window until the run is over.
  const std::map<std::string, std::string> jobs = outputTree->GetJobs(*converter);
  // The number of files planned for each series, noted before the run; RunStatusText compares it
  // with the result to count the failures.
  std::map<std::string, int> listed;
  for (const auto& job : jobs) {
    listed[job.first] = static_cast<int>(converter->GetOutputFiles(job.first).size());
    ShowHeld(job.first);
  }
  DesktopContext context("Converting files, please wait...");
  const RunResult result = converter->ConvertAll(jobs, context);
  wxLogStatus("%s", RunStatusText(result, listed));
  wxGetTopLevelParent(this)->Raise();
}

// Closing without force lets the parent's close handler refuse.
void TsPanel::OnQuit(wxCommandEvent&) { GetParent()->Close(false); }

}  // namespace zel
