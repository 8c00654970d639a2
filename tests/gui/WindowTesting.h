// Helpers for the window tests: answering message boxes while checking their texts,
// closing top-level windows for good, and finding child windows.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/msgdlg.h>

// Dialog expectations that are not met fail the running test.
#define wxTEST_DIALOG_HOOK_CLASS windowtesting::TestModalHook
#include <wx/testing.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <string>
#include <vector>

namespace windowtesting {

class TestModalHook : public wxTestingModalHook {
 public:
  using wxTestingModalHook::wxTestingModalHook;

 protected:
  void ReportFailure(const wxString& message) override { ADD_FAILURE() << message.utf8_string(); }
};

// A message box expected with exactly this text and caption; answered with OK.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
 public:
  ExpectMessage(const wxString& message, const wxString& caption)
      : message(message), caption(caption) {}

 protected:
  int OnInvoked(wxMessageDialog* dialog) const override {
    EXPECT_EQ(dialog->GetMessage().utf8_string(), message.utf8_string());
    EXPECT_EQ(dialog->GetCaption().utf8_string(), caption.utf8_string());
    return wxID_OK;
  }

 private:
  wxString message;
  wxString caption;
};

// Destroys a top-level window now (the toolkit would wait for the next idle time).
inline void DestroyNow(wxWindow* window) {
  window->Destroy();
  wxTheApp->ProcessIdle();
}

// The direct children of `parent` of type T, in creation order.
template <typename T>
std::vector<T*> ChildrenOfType(wxWindow* parent) {
  std::vector<T*> found;
  for (wxWindow* child : parent->GetChildren())
    if (T* typed = dynamic_cast<T*>(child)) found.push_back(typed);
  return found;
}

// Top-level windows of type T that are not being destroyed.
template <typename T>
std::vector<T*> TopLevelOfType() {
  std::vector<T*> found;
  for (wxWindow* window : wxTopLevelWindows)
    if (T* typed = dynamic_cast<T*>(window))
      if (!typed->IsBeingDeleted()) found.push_back(typed);
  return found;
}

}  // namespace windowtesting
