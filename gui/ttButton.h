// A push button that explains itself in a tooltip.
#pragma once

#include <wx/button.h>

namespace zel {

class ttButton : public wxButton {
 public:
  ttButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxString& tooltip);
};

}  // namespace zel
