#include "gui/DesktopContext.h"

#include <wx/app.h>

#include "gui/OverwriteDlg.h"

namespace zel {

OverwriteAnswer DesktopContext::AskOverwrite(const std::string& path) {
  OverwriteDlg dialog(nullptr, path.c_str());
  switch (dialog.ShowModal()) {
    case wxID_YES:
      return OverwriteAnswer::Yes;
    case wxID_YESTOALL:
      return OverwriteAnswer::YesToAll;
    case wxID_CANCEL:
      return OverwriteAnswer::Cancel;
    default:
      return OverwriteAnswer::No;
  }
}

void DesktopContext::Yield() {
  if (wxTheApp) wxTheApp->Yield(true);
}

}  // namespace zel
