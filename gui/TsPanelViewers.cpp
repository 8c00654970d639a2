// The panel's commands that open the format options and the inspection windows, and its
// pop-up menus. They do nothing until those windows are part of the program.
#include <wx/event.h>

#include "gui/TsPanel.h"

namespace zel {

void TsPanel::OnOptions(wxCommandEvent&) {}

void TsPanel::OnViewDicom(wxCommandEvent&) {}

void TsPanel::OnViewImage(wxCommandEvent&) {}

void TsPanel::OnSeriesInfo(wxCommandEvent&) {}

void TsPanel::OnContextMenu(wxContextMenuEvent&) {}

}  // namespace zel
