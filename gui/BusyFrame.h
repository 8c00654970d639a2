// The window shown while "Convert all" runs: the busy message, and a Cancel button that
// asks the run to stop. A top-level window without parent, above the others; it is made
// after every other window was disabled, so it alone takes clicks meanwhile.
#pragma once

#include <wx/frame.h>

class wxButton;

namespace zel {

class BusyFrame : public wxFrame {
 public:
  explicit BusyFrame(const wxString& message);

  // True once Cancel was pressed, or the window was asked to close; the button is then
  // greyed, as there is nothing more to press.
  bool IsCancelPressed() const { return cancelPressed; }
  wxButton* GetCancelButton() const { return cancelButton; }

 private:
  void OnCancel(wxCommandEvent& event);
  // Its owner destroys the window when the run is over: closing only cancels.
  void OnClose(wxCloseEvent& event);

  wxButton* cancelButton;
  bool cancelPressed = false;
};

}  // namespace zel
