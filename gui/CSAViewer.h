// A modeless window that shows one Siemens CSA header of a file as text: each element's
// name, then its values, one per line, with an empty line after every element. A file
// without that header, or one whose header holds no element, shows one line saying so.
#pragma once

#include <wx/frame.h>
#include <wx/textctrl.h>

#include <string>

namespace zel {

// Which of a file's two CSA headers a window shows.
enum class CsaHeaderKind { image, series };

class CSAViewer : public wxFrame {
 public:
  // `header` is the raw header as read from the file named `fileName` (no directory); empty
  // when the file has none.
  CSAViewer(wxWindow* parent, CsaHeaderKind kind, const wxString& fileName, const std::string& header);

 private:
  wxTextCtrl* text;
};

}  // namespace zel
