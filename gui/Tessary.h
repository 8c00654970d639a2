// The application object: opens the main window with the paths named on the command line.
#pragma once

#include <wx/app.h>

namespace zel {

class Tessary : public wxApp {
 public:
  bool OnInit() override;
};

}  // namespace zel
