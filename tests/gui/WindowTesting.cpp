#include "WindowTesting.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>

#include <filesystem>

namespace windowtesting {

void SaveScreenshot(wxWindow* window, const std::string& name) {
  window->Raise();
  window->Update();
  for (int i = 0; i < 10; ++i) wxTheApp->Yield(true);
  const wxRect area = window->GetScreenRect();
  wxBitmap bitmap(area.GetWidth(), area.GetHeight());
  {
    wxScreenDC screen;
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, area.GetWidth(), area.GetHeight(), &screen, area.GetX(), area.GetY());
  }
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  const std::filesystem::path folder = std::filesystem::path(TESSARY_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / (name + ".png")).string();
  EXPECT_TRUE(bitmap.ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
}

}  // namespace windowtesting
