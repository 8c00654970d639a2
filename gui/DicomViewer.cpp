/*
 * Shows one DICOM file as a five-column list, with a menu for saving, searching and, for some
 * Siemens files, opening CSA header windows. The constructor reads the manufacturer and software
 * version to choose the menu items, then fills the list from the same open file, which stays a
 * member because saving and the CSA windows read from it again later. Searching works on the text
 * already in the list and uses the focused row as its position between one find and the next.
 */
#include "gui/DicomViewer.h"

#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dicom/ElementListText.h"
#include "dicom/HeaderText.h"
#include "dicom/SyngoVersion.h"
#include "gui/CSAViewer.h"
#include "gui/CoreMessages.h"
#include "gui/ChosenPath.h"
#include "gui/DisplayText.h"
#include "gui/FileTitle.h"
#include "gui/FindText.h"

namespace zel {
namespace {

// AddElement writes columns 0 to 4 by number and FillList has one title for each, so a change here
// needs both changed too.
const int kColumns = 5;
// The columns a whole-word search looks at: the element's name and its value.
const int kWordColumns[] = {1, 4};

// Siemens syngo MR files carry CSA headers; Numaris "VA13" files do not.
bool HasCsaHeaders(const std::string& manufacturer, const std::string& version) {
  // The manufacturer test is a case-sensitive substring match, so longer names that contain
  // "SIEMENS" pass as well.
  return manufacturer.find("SIEMENS") != std::string::npos && IsSyngoVersion(version);
}

// Writes `lines` to `path`, each ended by a line feed; 0, or the errno of the first failure.
int WriteLines(const wxString& path, const std::vector<std::string>& lines) {
  std::FILE* out = std::fopen(path.fn_str(), "w");
  if (!out) return errno;
  int error = 0;
  for (const std::string& line : lines) {
    // Flushing after each line makes a failed write, such as on a full disk, show up here with its
    // own errno instead of waiting in the buffer. The loop then stops, and the lines already
    // written stay in the file.
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size() || std::fputc('\n', out) == EOF || std::fflush(out) != 0) {
      error = errno;
      break;
    }
  }
  // Closing can fail too, but its error counts only when no earlier one was recorded, so the
  // caller gets the first cause.
  if (std::fclose(out) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

// Find and Find Next share one handler, which tells them apart by event type. The find entries
// take any id because the dialog is created without a fixed one.
wxBEGIN_EVENT_TABLE(DicomViewer, wxFrame)
  EVT_MENU(DicomViewer::saveId, DicomViewer::OnSave)
  EVT_MENU(DicomViewer::findId, DicomViewer::OnFind)
  EVT_MENU(DicomViewer::exitId, DicomViewer::OnExit)
  EVT_MENU(DicomViewer::csaImageId, DicomViewer::OnCsaImage)
  EVT_MENU(DicomViewer::csaSeriesId, DicomViewer::OnCsaSeries)
  EVT_FIND(wxID_ANY, DicomViewer::OnFindEvent)
  EVT_FIND_NEXT(wxID_ANY, DicomViewer::OnFindEvent)
  EVT_FIND_CLOSE(wxID_ANY, DicomViewer::OnFindClose)
wxEND_EVENT_TABLE()

DicomViewer::DicomViewer(wxWindow* parent, const wxString& path)
    : wxFrame(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE, "frame"),
      file(path.utf8_string()),
      list(nullptr),
      findData(wxFR_DOWN) {
  // A window of its own: its command events (right-clicks, menu items) stop here rather
  // than reaching the main panel, whose handlers would act on the trees.
  SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
  // The help strings given to the menu items below appear in this bar.
  CreateStatusBar(1);

  wxMenu* menu = new wxMenu;
  menu->Append(saveId, "&Save", "Save as text file");
  menu->Append(findId, "&Find", "Search for text");
  menu->Append(exitId, "E&xit", "Close this window");
  std::string manufacturer, version;
  file.Find("MANUFACTURER", manufacturer);
  file.Find("SOFTWARE_VERSION", version);
  ShowMessages(file.Problems().Take());
  // The two CSA ids have entries in the event table for every file, but without these items the
  // menu offers no way to send them.
  if (HasCsaHeaders(manufacturer, version)) {
    menu->Append(csaImageId, "&CSA Image Header", "View CSA Image header");
    menu->Append(csaSeriesId, "CSA Series &Header", "View CSA Series header");
  }
  wxMenuBar* menuBar = new wxMenuBar;
  menuBar->Append(menu, "&File");
  SetMenuBar(menuBar);

  SetTitle(FileTitle(path));

  list = new wxListView(this, wxID_ANY, wxDefaultPosition, wxSize(600, 400), wxLC_REPORT,
                        wxDefaultValidator, "listctrl");
  // The list must exist before this call, since FillList inserts columns and rows into it
  // directly.
  FillList();
  wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(list, 1, wxEXPAND);
  SetSizerAndFit(sizer);
}

// Columns go in first, because AddElement sets cells in columns that must already exist. Widths
// are set last, when the rows are there to be measured.
void DicomViewer::FillList() {
  wxBusyCursor busy;
  const char* const titles[kColumns] = {"Tag", "Description", "VR", "VL", "Value"};
  for (int column = 0; column < kColumns; ++column)
    list->InsertColumn(column, titles[column], wxLIST_FORMAT_LEFT);
  for (const DicomElement& element : file.GetElementList()) AddElement(element);
  ShowMessages(file.Problems().Take());
  for (int column = 0; column < kColumns; ++column)
    list->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
}

void DicomViewer::AddElement(const DicomElement& element) {
  const long row = list->GetItemCount();
  const ElementCells cells = MakeElementCells(element);
  // InsertItem creates the row and fills column 0; the SetItem calls need that row to exist. The
  // row number equals the old item count, so elements keep the order in which they are added.
  list->InsertItem(row, cells.tag);
  list->SetItem(row, 1, ToDisplay(cells.description));
  list->SetItem(row, 2, ToDisplay(cells.vr));
  list->SetItem(row, 3, cells.length);
  list->SetItem(row, 4, ToDisplay(cells.value));
}

void DicomViewer::OnSave(wxCommandEvent&) {
  wxFileDialog dialog(this, "Choose a file", wxEmptyString, wxEmptyString, "*.txt", wxFD_SAVE);
  if (dialog.ShowModal() != wxID_OK) return;
  // The text is formatted from the file, not from the list, and is complete before WriteLines
  // opens the output.
  const wxString path = ChosenPath(dialog);
  // The lines of tessary-convert --dump.
  const int error = WriteLines(path, FormatHeaderText(file));
  if (error != 0)
    wxMessageBox(wxString::Format("Cannot write %s: %s", path, std::strerror(error)), "File was not saved",
                 wxOK | wxICON_ERROR | wxCENTRE, this);
}

void DicomViewer::OnFind(wxCommandEvent&) {
  // The dialog is modeless and keeps a pointer to findData, which is why that is a member and not
  // a local. The dialog lives on the heap until OnFindClose destroys it.
  wxFindReplaceDialog* dialog = new wxFindReplaceDialog(this, &findData, "Find text");
  dialog->Show();
}

void DicomViewer::OnExit(wxCommandEvent&) { Close(false); }

void DicomViewer::OnCsaImage(wxCommandEvent&) {
  std::string header;
  file.GetCsaImageHeader(header);
  ShowCsa(CsaHeaderKind::image, header);
}

void DicomViewer::OnCsaSeries(wxCommandEvent&) {
  std::string header;
  file.GetCsaSeriesHeader(header);
  ShowCsa(CsaHeaderKind::series, header);
}

// The header window is a child of this one, so it goes away when this window is destroyed.
void DicomViewer::ShowCsa(CsaHeaderKind kind, const std::string& header) {
  // The viewer's title is the file's name.
  CSAViewer* viewer = new CSAViewer(this, kind, GetTitle(), header);
  viewer->Show();
}

void DicomViewer::OnFindEvent(wxFindDialogEvent& event) {
  const wxString text = event.GetFindString();
  const bool down = (event.GetFlags() & wxFR_DOWN) != 0;
  const bool matchCase = (event.GetFlags() & wxFR_MATCHCASE) != 0;
  const bool wholeWord = (event.GetFlags() & wxFR_WHOLEWORD) != 0;
  const long count = list->GetItemCount();

  long row = 0;
  if (event.GetEventType() == wxEVT_FIND_NEXT) {
    // Find Next starts one row beyond the focused one. With 10 rows and row 9 focused, going down
    // gives 10 and the end message. With no focus GetFocusedItem gives -1, so down starts at row
    // 0, while up gives -2 and the start message.
    row = list->GetFocusedItem() + (down ? 1 : -1);
    if (down && row >= count) {
      ShowMessage("At end of list");
      return;
    }
    if (!down && row < 0) {
      ShowMessage("At start of list");
      return;
    }
  }

  long found = -1;
  {
    // The inner block ends the busy cursor before a message box can appear.
    wxBusyCursor busy;
    for (; row >= 0 && row < count; row += down ? 1 : -1) {
      if (RowMatches(row, text, matchCase, wholeWord)) {
        found = row;
        break;
      }
    }
  }
  if (found < 0) {
    ShowMessage(wxString::Format("%s not found", text));
    return;
  }
  // The list allows several selected rows, so old selections are cleared first to leave just the
  // match selected.
  for (long other = 0; other < count; ++other) list->Select(other, false);
  SetFocus();
  // The focused row is where the next Find Next continues from; selecting alone would not move
  // that position.
  list->Focus(found);
  list->Select(found);
  list->EnsureVisible(found);
}

bool DicomViewer::RowMatches(long row, const wxString& text, bool matchCase, bool wholeWord) const {
  // Unless case matters, both the wanted text and each cell are put in upper case before they are
  // compared.
  const wxString wanted = matchCase ? text : text.Upper();
  auto matches = [&](int column) {
    const wxString cell = list->GetItemText(row, column);
    return CellContains(matchCase ? cell : cell.Upper(), wanted, wholeWord);
  };
  if (wholeWord) {
    for (int column : kWordColumns)
      if (matches(column)) return true;
    return false;
  }
  for (int column = 0; column < kColumns; ++column)
    if (matches(column)) return true;
  return false;
}

void DicomViewer::ShowMessage(const wxString& text) {
  wxMessageBox(text, "Message", wxOK | wxCENTRE, this);
}

// Destroy, not delete, because the dialog is still in the middle of sending this event.
void DicomViewer::OnFindClose(wxFindDialogEvent& event) { event.GetDialog()->Destroy(); }

}  // namespace zel
