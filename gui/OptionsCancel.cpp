#include "gui/OptionsCancel.h"

#include <wx/event.h>

namespace zel {

void CancelOnCloseAndEscape(wxDialog* dialog) {
  // No button carries this id, so the close box ends the modal run with wxID_CANCEL.
  dialog->SetEscapeId(wxID_CANCEL);
  dialog->Bind(wxEVT_CHAR_HOOK, [dialog](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE && dialog->IsModal())
      dialog->EndModal(wxID_CANCEL);
    else
      event.Skip();
  });
}

}  // namespace zel
