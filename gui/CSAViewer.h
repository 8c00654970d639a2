// A modeless window that shows one Siemens CSA header as text: each element's name, then
// its values, one per line, with an empty line after every element.
#pragma once

#include <wx/frame.h>
#include <wx/textctrl.h>

#include <string>

namespace zel {

class CSAViewer : public wxFrame {
 public:
  // `header` is the raw header as read from the file; empty shows nothing.
  CSAViewer(wxWindow* parent, const wxString& title, const std::string& header);

 private:
  wxTextCtrl* text;
};

}  // namespace zel
