// The panel's pop-up menus and the commands that open the inspection windows. They do
// nothing until those windows are part of the program.
#include <wx/event.h>

#include "gui/TsPanel.h"

namespace zel {

void TsPanel::OnContextMenu(wxContextMenuEvent&) {}

void TsPanel::OnViewDicom(wxCommandEvent&) {}

void TsPanel::OnViewImage(wxCommandEvent&) {}

void TsPanel::OnSeriesInfo(wxCommandEvent&) {}

}  // namespace zel
