#include "gui/DesktopContext.h"

#include <wx/app.h>

#include "gui/BusyFrame.h"
#include "gui/CoreMessages.h"
#include "gui/OverwriteDlg.h"
#include "run/UsableCores.h"

namespace zel {

DesktopContext::DesktopContext(const wxString& message) : busyFrame(new BusyFrame(message)) {
  busyFrame->Show();
  busyFrame->Update();
}

DesktopContext::~DesktopContext() {
  busyFrame->Hide();
  // The toolkit frees the window when it is next idle.
  busyFrame->Destroy();
}

OverwriteReply DesktopContext::AskOverwrite(const std::string& path) {
  // A child of the busy window, which stays on top: the question comes above it and takes the
  // focus, so that the program never looks frozen behind it.
  OverwriteDlg dialog(busyFrame, path.c_str());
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

void DesktopContext::Report(const Problem& message) { ShowMessage(message); }

bool DesktopContext::IsCancelled() { return busyFrame->IsCancelPressed(); }

void DesktopContext::Yield() {
  if (!wxTheApp) return;
  // Painting, the pointer and keys, and timers. The pointer and keys reach the busy window
  // alone: every other window is disabled, one that appeared since the run began for the
  // time of the yield. Idle time and the events queued for later wait until the run is
  // over: their handlers may not expect a run in the middle of them, and error messages
  // shown at idle time would hold the run up for an answer. Nothing that runs in here
  // yields again: the busy window only takes note of the click.
  wxTheApp->SafeYieldFor(busyFrame, wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT | wxEVT_CATEGORY_TIMER);
}

unsigned DesktopContext::Jobs() { return UsableCores(); }

}  // namespace zel
