// Answers for the modal dialogs of the desktop program, for wxTEST_DIALOG: each one stands
// in for the user and, where it helps a test, records what the dialog showed.
#pragma once

#include <gtest/gtest.h>
#include <wx/dirdlg.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textdlg.h>
#include <wx/thread.h>

#include <string>
#include <vector>

#include "gui/BusyFrame.h"
#include "gui/FilesDialog.h"
#include "gui/OverwriteDlg.h"

namespace guitest {

// "Choose files": picks `paths` and confirms.
class ChooseFiles : public wxExpectModalBase<zel::FilesDialog, ChooseFiles> {
 public:
  explicit ChooseFiles(const std::vector<std::string>& paths) : paths(paths) {}

 protected:
  int OnInvoked(zel::FilesDialog* dialog) const override {
    wxArrayString chosen;
    for (const std::string& path : paths) chosen.Add(wxString::FromUTF8(path));
    dialog->SetPaths(chosen);
    return wxID_OK;
  }

 private:
  std::vector<std::string> paths;
};

// A directory chooser: picks `path` and confirms; records the chooser's message.
class ChooseDirectory : public wxExpectModalBase<wxDirDialog, ChooseDirectory> {
 public:
  explicit ChooseDirectory(const std::string& path, wxString* message = nullptr)
      : path(path), message(message) {}

 protected:
  int OnInvoked(wxDirDialog* dialog) const override {
    if (message) *message = dialog->GetMessage();
    // The GTK chooser takes a path only once it is shown; the dialog reports the one
    // stored in its base, which is what it stores on OK.
    struct Access : wxDirDialog {
      static wxString wxDirDialogBase::*Path() { return &Access::m_path; }
    };
    dialog->*Access::Path() = wxString::FromUTF8(path);
    return wxID_OK;
  }

 private:
  std::string path;
  wxString* message;
};

// A text-entry dialog: records caption, prompt and preset value, types `text` and confirms.
class EnterText : public wxExpectModalBase<wxTextEntryDialog, EnterText> {
 public:
  struct Seen {
    wxString caption, prompt, preset;
  };
  explicit EnterText(const std::string& text, Seen* seen = nullptr) : text(text), seen(seen) {}

 protected:
  int OnInvoked(wxTextEntryDialog* dialog) const override {
    if (seen) {
      seen->caption = dialog->GetTitle();
      seen->preset = dialog->GetValue();
      for (wxWindow* child : dialog->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child)) seen->prompt += label->GetLabel();
    }
    dialog->SetValue(wxString::FromUTF8(text));
    return wxID_OK;
  }

 private:
  std::string text;
  Seen* seen;
};

// The overwrite question: answers `answer` and records the question asked. A question asked
// from a worker thread of the run fails the test.
class AnswerOverwrite : public wxExpectModalBase<zel::OverwriteDlg, AnswerOverwrite> {
 public:
  // `above`: set to whether the question was a child of the busy window that stays on top
  // as well, and so above it.
  explicit AnswerOverwrite(int answer, std::vector<wxString>* questions = nullptr, bool* above = nullptr)
      : answer(answer), questions(questions), above(above) {}

 protected:
  int OnInvoked(zel::OverwriteDlg* dialog) const override {
    EXPECT_TRUE(wxThread::IsMain()) << "the question was asked from a worker thread";
    if (above)
      *above = dynamic_cast<zel::BusyFrame*>(dialog->GetParent()) && dialog->GetParent()->HasFlag(wxSTAY_ON_TOP) &&
               dialog->HasFlag(wxSTAY_ON_TOP);
    if (questions)
      for (wxWindow* child : dialog->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child)) questions->push_back(label->GetLabel());
    return answer;
  }

 private:
  int answer;
  std::vector<wxString>* questions;
  bool* above;
};

// A message box: records caption and text, presses `answer`.
class ReadMessage : public wxExpectModalBase<wxMessageDialog, ReadMessage> {
 public:
  struct Seen {
    wxString caption, message;
    long style = 0;
  };
  ReadMessage(int answer, Seen* seen) : answer(answer), seen(seen) {}

 protected:
  int OnInvoked(wxMessageDialog* dialog) const override {
    seen->caption = dialog->GetCaption();
    seen->message = dialog->GetMessage();
    seen->style = dialog->GetMessageDialogStyle();
    return answer;
  }

 private:
  int answer;
  Seen* seen;
};

}  // namespace guitest
