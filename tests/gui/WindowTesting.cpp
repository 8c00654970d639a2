/*
 * Gives a window time to paint, copies its pixels from the screen into a bitmap and saves that as
 * a PNG in the build folder, failing the running test when the file cannot be saved.
 */
#include "WindowTesting.h"

#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <filesystem>

namespace windowtesting {

void SaveScreenshot(wxWindow* window, const std::string& name) {
  // Let the window reach the screen and paint itself; a screenshot has no deadline.
  window->Raise();
  // The 30 rounds of 10 ms give pending paint events at least 0.3 seconds.
  for (int i = 0; i < 30; ++i) {
    window->Refresh();
    window->Update();
    wxTheApp->Yield(true);
    wxMilliSleep(10);
  }
  const wxSize size = window->GetClientSize();
  wxBitmap bitmap(size.GetWidth(), size.GetHeight());
  {
    // The inner block ends both device contexts, which releases the bitmap before it is converted.
    wxWindowDC source(window);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, size.GetWidth(), size.GetHeight(), &source, 0, 0);
  }
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  const std::filesystem::path folder = std::filesystem::path(TESSARY_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / (name + ".png")).string();
  EXPECT_TRUE(bitmap.ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
}

}  // namespace windowtesting
