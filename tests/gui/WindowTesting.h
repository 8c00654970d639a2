// Helpers for the window tests: answering message boxes while checking their texts,
// running a dialog's own modal loop with a test acting inside it, clicking, closing
// top-level windows for good, finding child windows, and screenshots.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <functional>
#include <string>
#include <vector>

#include "DialogGuard.h"

namespace windowtesting {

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

// While alive, every modal dialog is shown for real (the test run's dialog guard is lifted)
// and `act` runs inside its modal loop, as the user would act on it; `act` must end the
// dialog (click "Okay", close it, ...). A dialog that is not a T fails the test and is
// cancelled.
template <typename T>
class ActInModal : public wxModalDialogHook {
 public:
  explicit ActInModal(std::function<void(T*)> act) : act(std::move(act)) { Register(); }
  ~ActInModal() override { Unregister(); }
  int Shown() const { return shown; }

 protected:
  int Enter(wxDialog* dialog) override {
    T* typed = dynamic_cast<T*>(dialog);
    if (!typed) {
      ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle().utf8_string() << "\"";
      return wxID_CANCEL;
    }
    ++shown;
    typed->CallAfter([this, typed] {
      act(typed);
      if (typed->IsModal()) {
        ADD_FAILURE() << "the dialog is still open";
        typed->EndModal(wxID_CANCEL);
      }
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  guitest::RealDialogs realDialogs;
  std::function<void(T*)> act;
  int shown = 0;
};

// The child of `parent` of type T whose label is `label`; fails the test when absent.
template <typename T>
T* ChildWithLabel(wxWindow* parent, const wxString& label) {
  for (T* child : ChildrenOfType<T>(parent))
    if (child->GetLabel() == label) return child;
  ADD_FAILURE() << "no control labelled \"" << label.utf8_string() << "\"";
  return nullptr;
}

// What a click on the button does: its command event, handled where the toolkit would.
inline void Click(wxWindow* button) {
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
}

// Sets a check box as a click would, with its event.
inline void Toggle(wxCheckBox* box, bool checked) {
  box->SetValue(checked);
  wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
  event.SetEventObject(box);
  event.SetInt(checked ? 1 : 0);
  box->GetEventHandler()->ProcessEvent(event);
}

// Saves what `window` shows on screen as <build folder>/screenshots/<name>.png.
void SaveScreenshot(wxWindow* window, const std::string& name);

}  // namespace windowtesting
