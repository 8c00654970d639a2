/*
 * Builds the main window around one TsPanel and routes the menu bar to it. Menu events arrive at
 * the frame, but their handlers are bound directly to the panel object, so no forwarding methods
 * are needed. Exit and About are handled by the frame itself. The order in the constructor
 * matters, since the panel can already log status text while it is being built and the bindings
 * need its pointer.
 */
#include "gui/TsFrame.h"

#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "gui/TsPanel.h"
#include "gui/icons/tessary.xpm"

namespace zel {

TsFrame::TsFrame(const wxString& title, const wxPoint& position, const wxSize& size,
                 const std::vector<std::string>& paths)
    : wxFrame(nullptr, wxID_ANY, title, position, size) {
  SetIcon(wxICON(TESSARY));
  // Made before the panel, whose constructor reports on command-line paths in the status bar.
  CreateStatusBar(1);
  CreateMenus();
  panel = new TsPanel(this, paths);
  BindMenus();
  // GTK's default frame is too small to show the two trees; open at a working size.
  if (size == wxDefaultSize) SetSize(FromDIP(wxSize(760, 720)));
}

// The text after the tab in a label is its keyboard shortcut, and the last argument is the help
// shown in the status bar. An id appended here does nothing until BindMenus binds it.
void TsFrame::CreateMenus() {
  auto* input = new wxMenu;
  input->Append(addFilesId, "&Add Files\tCtrl+A", "Add files to convert");
  input->Append(addFolderId, "Add &Folder\tCtrl+F", "Add directory of files to convert");
  input->Append(removeId, "&Remove\tCtrl+R", "Remove files");
  input->AppendSeparator();
  input->Append(seriesInfoId, "&Series Info\tCtrl+S", "View series information");
  input->AppendSeparator();
  input->Append(viewDicomId, "View &DICOM\tCtrl+D", "View DICOM file as text");
  input->Append(viewImageId, "View &Image\tCtrl+I", "View image from DICOM file");

  auto* output = new wxMenu;
  output->Append(directoryId, "&Directory\tAlt+D", "Set output directory");
  output->Append(renameId, "&Rename\tAlt+R", "Rename output files/directories");

  auto* convert = new wxMenu;
  convert->Append(convertAllId, "&Convert All\tCtrl+C", "Convert all files");
  convert->Append(newSessionId, "&New session\tCtrl+N", "Start new session");
  convert->Append(wxID_EXIT, "E&xit\tCtrl+X", "Quit the application");

  auto* help = new wxMenu;
  help->Append(wxID_ABOUT, "&About", "About Tessary");

  auto* bar = new wxMenuBar;
  bar->Append(input, "&Input");
  bar->Append(output, "&Output");
  bar->Append(convert, "&Convert");
  bar->Append(help, "&Help");
  SetMenuBar(bar);
}

// A new panel command needs an id in the header, an item in CreateMenus and a row in this table.
// The ids are the frame's own: removeId is 2 here but 0 in TsPanel, so the two sets must not be
// mixed.
void TsFrame::BindMenus() {
  // The panel's operations ignore the event they are given.
  const struct {
    int id;
    void (TsPanel::*operation)(wxCommandEvent&);
  } commands[] = {
      {addFilesId, &TsPanel::OnAddFiles},     {addFolderId, &TsPanel::OnAddFolder},
      {removeId, &TsPanel::OnRemove},         {seriesInfoId, &TsPanel::OnSeriesInfo},
      {viewDicomId, &TsPanel::OnViewDicom},   {viewImageId, &TsPanel::OnViewImage},
      {newSessionId, &TsPanel::OnNewSession}, {convertAllId, &TsPanel::OnConvertAll},
      {directoryId, &TsPanel::OnDirectory},   {renameId, &TsPanel::OnRename},
  };
  for (const auto& command : commands) Bind(wxEVT_MENU, command.operation, panel, command.id);
  Bind(wxEVT_MENU, &TsFrame::OnExit, this, wxID_EXIT);
  Bind(wxEVT_MENU, &TsFrame::OnAbout, this, wxID_ABOUT);
}

// Close sends a close event that a handler may still veto; it does not destroy the window
// directly.
void TsFrame::OnExit(wxCommandEvent&) { Close(); }

void TsFrame::OnAbout(wxCommandEvent&) {
  wxMessageBox(AboutText(), "About Tessary", wxOK | wxICON_INFORMATION);
}

wxString AboutText() {
  // The libraries the program is built with, and the licence each is used under.
  const char* const libraries[] = {
      "wxWidgets (wxWindows Library Licence)", "Boost (Boost Software License)",
      "GDCM (BSD licence)",                    "zlib (zlib licence)",
      "nifticlib (public domain)",             "libdeflate (MIT licence)",
      "nlohmann-json (MIT licence)",
  };
  // TESSARY_VERSION must be a string literal, as it is joined to its neighbours at compile time.
  // The leading wxString makes each "+" a string concatenation rather than pointer arithmetic.
  wxString text = wxString("Tessary\n") + "Version " TESSARY_VERSION "\n" + "By the Tessary developers\n\n" +
                  "Uses:";
  for (const char* library : libraries) text << "\n" << library;
  return text;
}

}  // namespace zel
