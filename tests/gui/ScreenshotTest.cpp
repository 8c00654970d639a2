// A picture of the main window with the bundled sample series loaded, saved under the
// build folder (the README shows one).
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <filesystem>

#include "PanelFixture.h"

namespace guitest {
namespace {

class Screenshot : public PanelTest {};

// Lets the toolkit lay out and paint for a while.
void Settle() {
  for (int i = 0; i < 50; ++i) {
    wxTheApp->Yield(true);
    wxMilliSleep(10);
  }
}

TEST_F(Screenshot, MainWindowWithTheSamples) {
  std::filesystem::path samples = std::filesystem::path(TESSARY_SOURCE_DIR) / "samples";
  if (!std::filesystem::is_directory(samples)) GTEST_SKIP() << "no samples/ folder";
  Open({samples.string()});
  frame->SetSize(wxRect(0, 0, 760, 720));
  // Subjects, studies and series in the input tree; every output file below a
  // neutral output root, with the path of one of them in the label.
  Input().Expand(InputRoot());
  for (const wxTreeItemId& subject : Input().GetChildren(InputRoot())) {
    Input().Expand(subject);
    for (const wxTreeItemId& study : Input().GetChildren(subject)) Input().Expand(study);
  }
  Output().SetItemText(OutputRoot(), "/home/researcher/converted");
  Output().ExpandAll();
  Output().SelectItem(FindItem(Output(), Output().GetChildren(OutputRoot()).empty()
                                             ? std::string()
                                             : ChildLabels(Output(), OutputRoot())[0]));
  Settle();

  wxRect area = frame->GetScreenRect();
  wxBitmap picture(area.GetWidth(), area.GetHeight());
  wxMemoryDC memory(picture);
  wxScreenDC screen;
  memory.Blit(0, 0, area.GetWidth(), area.GetHeight(), &screen, area.GetX(), area.GetY());
  memory.SelectObject(wxNullBitmap);

  std::filesystem::path out = std::filesystem::path(TESSARY_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(out);
  std::string file = (out / "main-window.png").string();
  wxImage::AddHandler(new wxPNGHandler);
  ASSERT_TRUE(picture.ConvertToImage().SaveFile(file, wxBITMAP_TYPE_PNG));
  EXPECT_GT(std::filesystem::file_size(file), 0u);
}

}  // namespace
}  // namespace guitest
