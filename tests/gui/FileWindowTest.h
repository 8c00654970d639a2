// A fixture for windows that show one DICOM file: Open writes the data set into a temporary
// folder and opens a window on it; every window opened or tracked is destroyed after the test.
// Window has a menu command Window::exitId that closes it.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/toplevel.h>

#include <string>
#include <vector>

#include "DicomWriter.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "WindowTesting.h"

namespace windowtesting {

template <typename Window>
class FileWindowTest : public ::testing::Test {
 protected:
  // A window on `dataSet`, written to a file named `name`.
  Window* Open(const testdicom::DataSet& dataSet, const std::string& name = "image.dcm") {
    return Track(new Window(nullptr, testdicom::WriteFile(dir.File(name), dataSet)));
  }
  Window* Track(Window* window) {
    windows.push_back(window);
    return window;
  }
  void TearDown() override {
    for (Window* window : windows) DestroyNow(window);
  }
  // Two windows side by side: the Exit command of the first closes that one alone.
  void ExpectExitClosesOnlyItsOwn(const testdicom::DataSet& firstFile, const testdicom::DataSet& secondFile) {
    Window* first = Open(firstFile, "a.dcm");
    Window* second = Open(secondFile, "b.dcm");
    first->Show();
    second->Show();
    wxCommandEvent exit(wxEVT_MENU, Window::exitId);
    first->GetEventHandler()->ProcessEvent(exit);
    wxTheApp->ProcessIdle();
    EXPECT_EQ(wxTopLevelWindows.Find(first), nullptr);
    EXPECT_NE(wxTopLevelWindows.Find(second), nullptr);
    windows = {second};
  }

  testsupport::TempDir dir;
  testsupport::LogCapture log;
  std::vector<Window*> windows;
};

}  // namespace windowtesting
