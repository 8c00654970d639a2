// Every GUI test runs with a guard that fails the test for a modal dialog no expectation
// answered and closes it, so that a test never waits for a user. Tests of a dialog's own
// modal loop lift the guard for a while.
#pragma once

#include <wx/modalhook.h>

namespace guitest {

class DialogGuard : public wxModalDialogHook {
 protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog*) override {}
};

// The guard of the test run.
DialogGuard& TheDialogGuard();

// Lets modal dialogs run for real while it exists.
class RealDialogs {
 public:
  RealDialogs() { TheDialogGuard().Unregister(); }
  ~RealDialogs() { TheDialogGuard().Register(); }
  RealDialogs(const RealDialogs&) = delete;
  RealDialogs& operator=(const RealDialogs&) = delete;
};

}  // namespace guitest
