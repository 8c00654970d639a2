// The options dialogs write their settings only from their "Okay" button. Without a
// "Cancel" button the toolkit would treat the close box and the Escape key as a click on
// "Okay"; this makes both end the dialog with wxID_CANCEL instead.
#pragma once

#include <wx/dialog.h>

namespace zel {

void CancelOnCloseAndEscape(wxDialog* dialog);

}  // namespace zel
