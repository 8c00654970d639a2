/*
 * Records a test failure for an unanswered modal dialog and answers wxID_CANCEL, so ShowModal
 * returns without showing it.
 */
#include "DialogGuard.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

namespace guitest {

int DialogGuard::Enter(wxDialog* dialog) {
  ADD_FAILURE() << "a dialog no test answered: \"" << dialog->GetTitle() << "\"";
  return wxID_CANCEL;
}

DialogGuard& TheDialogGuard() {
  static DialogGuard guard;
  return guard;
}

}  // namespace guitest
