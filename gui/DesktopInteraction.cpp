/*
 * Handles pending window events on request and asks the overwrite question in a modal dialog.
 */
#include "gui/DesktopInteraction.h"

#include <wx/app.h>

#include "output/OverwriteDlg.h"

namespace zel {

void DesktopInteraction::Yield() {
  // With true, a nested call returns quietly instead of raising an error.
  if (wxTheApp) wxTheApp->Yield(true);
}

int DesktopInteraction::AskOverwrite(const std::string& path) {
  OverwriteDlg dialog(nullptr, path.c_str());
  return dialog.ShowModal();
}

}  // namespace zel
