// The main window: menu bar, status bar and the panel that does the work. Every menu
// command except About runs the panel operation of the same meaning.
#pragma once

#include <wx/frame.h>

#include <string>
#include <vector>

namespace zel {

class TsPanel;

class TsFrame : public wxFrame {
 public:
  // Menu ids; Exit and About use the toolkit's standard ids.
  enum {
    addFilesId = 0,
    addFolderId = 1,
    removeId = 2,
    seriesInfoId = 3,
    viewDicomId = 4,
    viewImageId = 5,
    newSessionId = 6,
    convertAllId = 7,
    directoryId = 8,
    renameId = 9,
  };

  // `paths`: the files and folders named on the command line, for the panel.
  TsFrame(const wxString& title, const wxPoint& position, const wxSize& size,
          const std::vector<std::string>& paths = {});

  TsPanel* GetPanel() const { return panel; }

  void OnExit(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);

 private:
  void CreateMenus();
  // Every menu command except Exit and About runs the panel operation of its name.
  void BindMenus();

  TsPanel* panel;
};

// The text of the About box.
wxString AboutText();

}  // namespace zel
