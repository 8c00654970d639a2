// The panel's "Options" command. It does nothing until the options dialogs are part of
// the program.
#include <wx/event.h>

#include "gui/TsPanel.h"

namespace zel {

void TsPanel::OnOptions(wxCommandEvent&) {}

}  // namespace zel
