// The working surface of the main window: the input tree, the format choice, the output
// tree, the buttons and the output path. Every user command of the program is one of its
// operations; the frame's menus and the trees' pop-up menus call the same ones.
#pragma once

#include <wx/panel.h>

#include <memory>
#include <string>
#include <vector>

#include "output/FormatRegistry.h"

class wxChoice;
class wxDropFilesEvent;
class wxProgressDialog;
class wxStaticText;
class wxTreeEvent;

namespace zel {

class Converter;
class DicomTreeCtrl;
class OutputTreeCtrl;

class TsPanel : public wxPanel {
 public:
  // Window ids of the panel's controls; the pop-up menus reuse the button ids.
  enum {
    removeId = 0,
    addFilesId = 4,
    addFolderId = 5,
    optionsId = 6,
    directoryId = 7,
    newSessionId = 8,
    convertAllId = 9,
    renameId = 10,
    formatChoiceId = 11,
    inputTreeId = 12,
    outputTreeId = 13,
  };
  // The pop-up menu items that open the inspection windows.
  enum { viewDicomItemId = 1, seriesInfoItemId = 2, viewImageItemId = 3, viewVolumeItemId = 14 };

  // `paths`: the files and folders named on the command line, added at once.
  TsPanel(wxWindow* parent, const std::vector<std::string>& paths);
  ~TsPanel() override;

  // The commands (menus, buttons, pop-up menus); the event is ignored.
  void OnAddFiles(wxCommandEvent& event);
  void OnAddFolder(wxCommandEvent& event);
  void OnRemove(wxCommandEvent& event);
  void OnOptions(wxCommandEvent& event);
  void OnDirectory(wxCommandEvent& event);
  void OnRename(wxCommandEvent& event);
  void OnNewSession(wxCommandEvent& event);
  void OnConvertAll(wxCommandEvent& event);
  void OnQuit(wxCommandEvent& event);
  void OnViewDicom(wxCommandEvent& event);
  void OnViewImage(wxCommandEvent& event);
  void OnSeriesInfo(wxCommandEvent& event);
  void OnViewVolume(wxCommandEvent& event);

  void OnFormatChange(wxCommandEvent& event);
  void OnInputSelectionChanged(wxTreeEvent& event);
  void OnOutputSelectionChanged(wxTreeEvent& event);
  void OnOutputBeginLabelEdit(wxTreeEvent& event);
  void OnOutputEndLabelEdit(wxTreeEvent& event);
  void OnDropFiles(wxDropFilesEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);

  // Sets the panel's and the output tree's "Save each series in separate directory".
  void SetSeparateDirectories(bool separate);
  bool GetSeparateDirectories() const { return separateDirectories; }
  // Hands the series to both trees again.
  void AddSeriesToTrees(const std::string& uid);
  // Hands the series and the current writer's output files to the output tree again.
  bool AddSeriesToOutputTree(const std::string& uid);
  // Every series to the output tree again (without clearing it first).
  void RebuildOutputTree();
  // Shows the output path of the selected output item, ending in `text`.
  void ShowOutputPath(const wxString& text);

  DicomTreeCtrl* GetInputTree() const { return inputTree; }
  OutputTreeCtrl* GetOutputTree() const { return outputTree; }
  wxChoice* GetFormatChoice() const { return formatChoice; }
  wxStaticText* GetPathLabel() const { return pathLabel; }
  Converter* GetConverter() const { return converter; }
  // The key of the format chosen; empty when the choice shows none.
  const std::string& GetFormatKey() const { return formatKey; }

 private:
  void CreateControls(const wxString& outputRoot);
  void BindEvents();
  // Adds every path while `progress` shows how far it got; its abort button stops the
  // loop. Unreadable files are reported by the converter and skipped.
  // Adds the files, the progress dialog showing how far it has got; the number of DICOM
  // files among them (taken, or refused with the reason).
  size_t AddFileList(const std::vector<std::string>& paths, bool checkExtension, wxProgressDialog& progress);
  // Adds one file and shows what the core said of it; true for a DICOM file, taken or
  // refused with the reason.
  bool AddOneFile(const std::string& path, bool checkExtension);
  // Shows what the questions about the series held since they were last shown.
  void ShowHeld(const std::string& uid);
  // Walks a folder and adds its files; a folder without DICOM files gets its status text in
  // `emptyFolders`.
  size_t AddFolder(const wxString& folder, std::vector<wxString>& emptyFolders);
  std::unique_ptr<wxProgressDialog> CreateProgress(size_t count);
  // The paths named on the command line: files without, folders with the extension check.
  void AddCommandLinePaths(const std::vector<std::string>& paths);
  // The files of every series in the list.
  size_t FileCount() const;
  void AddAllSeriesToTrees();
  void ResetOutputRootColour();

  DicomTreeCtrl* inputTree;
  OutputTreeCtrl* outputTree;
  wxChoice* formatChoice;
  std::string formatKey = OutputFormats().FirstKey();
  bool separateDirectories = true;
  wxStaticText* pathLabel;
  Converter* converter;
};

}  // namespace zel
