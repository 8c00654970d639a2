// The overwrite question: its text and buttons, and which answer each way of closing gives.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include "DialogGuard.h"
#include "gui/OverwriteDlg.h"

namespace {

// Runs the dialog modally and lets `act` close it from inside its modal loop.
template <typename Act>
int RunModal(zel::OverwriteDlg& dialog, Act act) {
  // The guard object lives until the function returns, so it spans the whole modal run.
  guitest::RealDialogs real;
  // CallAfter only queues the call, so it has to come before ShowModal, which blocks; the modal
  // loop then runs it while the dialog is up. Capturing `dialog` by reference works because the
  // callers keep it alive until ShowModal has returned.
  wxTheApp->CallAfter([&dialog, act] { act(dialog); });
  return dialog.ShowModal();
}

TEST(OverwriteDlg, AsksAboutThePathWithFourButtonsInOrder) {
  zel::OverwriteDlg dialog(nullptr, "/out/DOE^JOHN_4711_12.hdr");
  EXPECT_EQ(dialog.GetTitle(), "Confirm file overwrite");
  std::vector<wxString> texts, buttons;
  std::vector<int> ids;
  // Children are listed in the order they were created, so the vectors check the order of the
  // buttons as well as their presence.
  for (wxWindow* child : dialog.GetChildren()) {
    if (auto* text = dynamic_cast<wxStaticText*>(child)) texts.push_back(text->GetLabel());
    if (auto* button = dynamic_cast<wxButton*>(child)) {
      buttons.push_back(button->GetLabel());
      ids.push_back(button->GetId());
    }
  }
  EXPECT_EQ(texts, std::vector<wxString>{"/out/DOE^JOHN_4711_12.hdr exists. Overwrite?"});
  EXPECT_EQ(buttons, (std::vector<wxString>{"Yes", "Yes to All", "No", "Cancel"}));
  EXPECT_EQ(ids, (std::vector<int>{wxID_YES, wxID_YESTOALL, wxID_NO, wxID_CANCEL}));
}

TEST(OverwriteDlg, ShowsAPathThatIsNotUtf8AndKeepsItsAmpersands) {
  // "MÜLLER" in ISO 8859-1, as an older DICOM file stores a patient name.
  zel::OverwriteDlg dialog(nullptr, "/out/R&D/M\xDCLLER_1.hdr");
  std::vector<wxString> texts;
  for (wxWindow* child : dialog.GetChildren()) {
    // GetLabelText returns the label without mnemonic markup, so an ampersand escaped as "&&"
    // reads back as a single "&".
    if (auto* text = dynamic_cast<wxStaticText*>(child)) texts.push_back(text->GetLabelText());
  }
  // Byte DC in ISO 8859-1 is U+00DC, which UTF-8 writes as C3 9C.
  EXPECT_EQ(texts, std::vector<wxString>{wxString::FromUTF8("/out/R&D/M\xC3\x9CLLER_1.hdr exists. Overwrite?")});
}

TEST(OverwriteDlg, EachButtonEndsTheDialogWithItsOwnId) {
  for (int id : {wxID_YES, wxID_YESTOALL, wxID_NO, wxID_CANCEL}) {
    zel::OverwriteDlg dialog(nullptr, "/out/a.img");
    int answer = RunModal(dialog, [id](zel::OverwriteDlg& shown) {
      auto* button = dynamic_cast<wxButton*>(shown.FindWindow(id));
      ASSERT_NE(button, nullptr);
      wxCommandEvent click(wxEVT_BUTTON, id);
      click.SetEventObject(button);
      // Command runs the button's handlers directly, without a real pointer.
      button->Command(click);
    });
    EXPECT_EQ(answer, id);
  }
}

TEST(OverwriteDlg, TheCloseBoxCountsAsCancel) {
  zel::OverwriteDlg dialog(nullptr, "/out/a.img");
  // Close() sends the close event that the title bar's box also sends, so no button is involved
  // here.
  EXPECT_EQ(RunModal(dialog, [](zel::OverwriteDlg& shown) { shown.Close(); }), wxID_CANCEL);
}

}  // namespace
