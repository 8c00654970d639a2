/*
 * Makes a wxButton and attaches its tooltip during construction.
 */
#include "gui/ttButton.h"

namespace zel {

ttButton::ttButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxString& tooltip)
    : wxButton(parent, id, label) {
  SetToolTip(tooltip);
}

}  // namespace zel
