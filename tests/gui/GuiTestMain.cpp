/*
 * Runs Google Test inside a hand-started wxWidgets application. The home and XDG folders are
 * redirected before the toolkit starts, and the dialog guard is registered just around the test
 * run.
 */
#include "GuiTestMain.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/log.h>

#include <cstdlib>

#include "DialogGuard.h"
#include "TempDir.h"

namespace {

class TestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& cond,
                  const wxString& message) {
  ADD_FAILURE() << "wxWidgets assertion in " << function << " (" << file << ":" << line
                << "): " << cond << " " << message;
}

}  // namespace

int guitest::RunGuiTests(int argc, char** argv) {
  // Google Test removes its own flags here, so wxEntryStart later gets the remaining arguments.
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  testsupport::TempDir home;
  setenv("HOME", home.Path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home.Path() / ".config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home.Path() / ".local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home.Path() / ".cache").c_str(), 1);

  wxApp::SetInstance(new TestApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 1;
  wxSetAssertHandler(FailOnAssert);
  // SetActiveTarget hands back the previous target, which now belongs to the caller and is deleted
  // here.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  guitest::TheDialogGuard().Register();
  int result = RUN_ALL_TESTS();
  guitest::TheDialogGuard().Unregister();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
