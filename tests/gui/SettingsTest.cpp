// The output root directory is kept in the settings store under "dir": saved whichever way
// the window closes, read at the next start, and replaced by the working directory when it
// no longer exists.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/config.h>

#include <filesystem>

#include "DialogAnswers.h"
#include "PanelFixture.h"

namespace guitest {
namespace {

class Settings : public PanelTest {
 protected:
  // Chooses `directory` as the output root in a freshly opened window.
  void OpenAndChoose(const std::filesystem::path& directory) {
    Open();
    wxCommandEvent none;
    wxTEST_DIALOG(panel->OnDirectory(none), ChooseDirectory(directory.string()));
  }
  // What the settings store holds after the program ended: the store is written out and
  // read again, as at the next start.
  static wxString Saved() {
    delete wxConfigBase::Set(nullptr);
    return wxConfigBase::Get()->Read("dir", "(none)");
  }
};

TEST_F(Settings, ExitQuitAndTheCloseBoxAllSaveTheOutputRoot) {
  const struct {
    const char* way;
    void (*close)(zel::TsFrame&);
  } ways[] = {
      {"Exit menu item",
       [](zel::TsFrame& shown) {
         wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
         shown.ProcessWindowEvent(exit);
       }},
      {"Quit button",
       [](zel::TsFrame& shown) {
         auto* quit = dynamic_cast<wxButton*>(shown.GetPanel()->FindWindow(wxID_EXIT));
         ASSERT_NE(quit, nullptr);
         EXPECT_EQ(quit->GetLabel(), "Quit");
         wxCommandEvent click(wxEVT_BUTTON, wxID_EXIT);
         click.SetEventObject(quit);
         quit->ProcessWindowEvent(click);
       }},
      {"close box", [](zel::TsFrame& shown) { shown.Close(); }},
  };
  int n = 0;
  for (const auto& way : ways) {
    std::filesystem::path chosen = dir.Path() / ("out" + std::to_string(++n));
    std::filesystem::create_directories(chosen);
    OpenAndChoose(chosen);
    way.close(*frame);
    EXPECT_TRUE(FrameDestroyed()) << way.way;
    EXPECT_EQ(Saved(), wxString::FromUTF8(chosen.string())) << way.way;
  }
}

TEST_F(Settings, TheNextStartShowsTheSavedDirectory) {
  // Stored and shown as it stands: no variable expanded, no "&" taken for a mnemonic.
  std::filesystem::path chosen = dir.Path() / "R&D $HOME";
  std::filesystem::create_directories(chosen);
  OpenAndChoose(chosen);
  frame->Close();
  ASSERT_TRUE(FrameDestroyed());
  Saved();

  Open();
  EXPECT_EQ(Output().GetItemText(OutputRoot()), wxString::FromUTF8(chosen.string()));
  EXPECT_EQ(panel->GetPathLabel()->GetLabelText(), wxString::FromUTF8(chosen.string()));
}

TEST_F(Settings, ADirectoryThatIsGoneFallsBackToTheWorkingDirectory) {
  std::filesystem::path chosen = dir.Path() / "gone";
  std::filesystem::create_directories(chosen);
  OpenAndChoose(chosen);
  frame->Close();
  ASSERT_TRUE(FrameDestroyed());
  std::filesystem::remove(chosen);
  Saved();

  Open();
  EXPECT_EQ(Output().GetItemText(OutputRoot()), wxString::FromUTF8(work.string()));
}

TEST_F(Settings, WithoutASavedDirectoryTheRootIsTheWorkingDirectory) {
  EXPECT_EQ(Saved(), "(none)");
  Open();
  EXPECT_EQ(Output().GetItemText(OutputRoot()), wxString::FromUTF8(work.string()));
}

}  // namespace
}  // namespace guitest
