// A window that shows the information text of one series, one line per information line.
#pragma once

#include <wx/frame.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace zel {

class InfoFrame : public wxFrame {
 public:
  InfoFrame(wxWindow* parent, const std::vector<std::string>& lines);

 private:
  wxTextCtrl* infoText;
};

}  // namespace zel
