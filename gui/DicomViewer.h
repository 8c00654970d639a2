// A modeless window that lists every top-level element of one DICOM file, searches the
// list, saves it as text and, for Siemens syngo files, opens the CSA header windows.
#pragma once

#include <wx/fdrepdlg.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include <string>

#include "dicom/DicomFile.h"
#include "gui/CSAViewer.h"

namespace zel {

class DicomViewer : public wxFrame {
 public:
  DicomViewer(wxWindow* parent, const wxString& path);

  // Appends one row for `element`.
  void AddElement(const DicomElement& element);

  // Menu ids of the "&File" menu.
  enum { exitId = 0, saveId = 1, findId = 2, csaImageId = 3, csaSeriesId = 4 };

 private:
  void FillList();
  void OnSave(wxCommandEvent& event);
  void OnFind(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);
  void OnCsaImage(wxCommandEvent& event);
  void OnCsaSeries(wxCommandEvent& event);
  void OnFindEvent(wxFindDialogEvent& event);
  void OnFindClose(wxFindDialogEvent& event);
  void ShowCsa(CsaHeaderKind kind, const std::string& header);
  bool RowMatches(long row, const wxString& text, bool matchCase, bool wholeWord) const;
  void ShowMessage(const wxString& text);

  DicomFile file;
  wxListView* list;
  wxFindReplaceData findData;

  wxDECLARE_EVENT_TABLE();
};

}  // namespace zel
