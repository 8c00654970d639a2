/*
 * Provides the surroundings of a panel test: DICOM files to load, lookups in the trees, and a main
 * window in a private environment. WriteSeries builds each file through MakeImage and returns the
 * paths, which a test can hand to Open or to a file dialog. SetUp redirects process-wide state,
 * namely the settings object, HOME and the working directory, and TearDown puts the last two back.
 * A test has to call Open before it uses the panel or the trees, as SetUp creates no window.
 */
#include "PanelFixture.h"

#include <wx/app.h>
#include <wx/config.h>

#include <cstdlib>

#include <filesystem>

#include "output/FormatRegistry.h"

namespace guitest {

int ChoiceEntry(const std::string& key) {
  const std::vector<zel::FormatEntry>& formats = zel::OutputFormats().Entries();
  for (size_t i = 0; i < formats.size(); ++i) {
    if (formats[i].key == key) return static_cast<int>(i);
  }
  return -1;
}

testdicom::DataSet MakeImage(const testdicom::MrImage& image, const SeriesText& text) {
  testdicom::DataSet data = testdicom::MakeMrImage(image);
  // The two dates are added even when empty, whereas an empty description or series number below
  // adds nothing.
  data.Text(0x0008, 0x0020, "DA", text.studyDate).Text(0x0008, 0x0021, "DA", text.seriesDate);
  if (!text.studyDescription.empty()) data.Text(0x0008, 0x1030, "LO", text.studyDescription);
  if (!text.seriesNumber.empty()) data.Text(0x0020, 0x0011, "IS", text.seriesNumber);
  return data;
}

std::vector<std::string> WriteSeries(const std::filesystem::path& folder,
                                     testdicom::MrImage image, int count,
                                     const std::string& prefix, const std::string& extension,
                                     const SeriesText& text) {
  std::filesystem::create_directories(folder);
  std::vector<std::string> paths;
  for (int i = 1; i <= count; ++i) {
    image.instance = i;
    // The slice position follows the instance number, so two files lie at 1 and 2 along the third
    // axis. `image` is a copy, and the caller's stays unchanged.
    image.position[2] = i;
    std::string path = (folder / (prefix + std::to_string(i) + extension)).string();
    testdicom::WriteFile(path, MakeImage(image, text));
    paths.push_back(path);
  }
  return paths;
}

std::vector<std::string> ChildLabels(const wxTreeCtrl& tree, const wxTreeItemId& item) {
  std::vector<std::string> labels;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk();
       child = tree.GetNextChild(item, cookie))
    labels.push_back(tree.GetItemText(child).utf8_string());
  return labels;
}

// Searches depth first and tests `from` itself before its children, so the first match in display
// order wins. An invalid id means no match.
wxTreeItemId FindItem(const wxTreeCtrl& tree, const std::string& label, wxTreeItemId from) {
  if (!from.IsOk()) from = tree.GetRootItem();
  if (tree.GetItemText(from).utf8_string() == label) return from;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree.GetFirstChild(from, cookie); child.IsOk();
       child = tree.GetNextChild(from, cookie)) {
    wxTreeItemId found = FindItem(tree, label, child);
    if (found.IsOk()) return found;
  }
  return wxTreeItemId();
}

void PanelTest::Open(const std::vector<std::string>& paths) {
  frame = new zel::TsFrame("Tessary", wxDefaultPosition, wxDefaultSize, paths);
  frame->Show();
  panel = frame->GetPanel();
}

bool PanelTest::FrameDestroyed() {
  // Destroy() on a top-level window defers the deletion to idle time. The weak reference turns
  // null once the frame is gone, which ends the loop early; ten rounds are the limit.
  for (int i = 0; i < 10 && frame; ++i) wxTheApp->ProcessIdle();
  return !frame;
}

void PanelTest::SetUp() {
  // A settings store of the test's own, in a home folder of its own.
  delete wxConfigBase::Set(nullptr);
  startHome = getenv("HOME");
  std::filesystem::create_directories(dir.Path() / "home");
  setenv("HOME", (dir.Path() / "home").c_str(), 1);
  startDirectory = std::filesystem::current_path();
  work = dir.Path() / "work";
  std::filesystem::create_directories(work);
  // Set before Open, because the panel takes the working directory as its default output root.
  std::filesystem::current_path(work);
}

void PanelTest::TearDown() {
  // The frame is already null if the test closed the window itself.
  if (frame) frame->Destroy();
  EXPECT_TRUE(FrameDestroyed());
  std::filesystem::current_path(startDirectory);
  delete wxConfigBase::Set(nullptr);
  setenv("HOME", startHome.c_str(), 1);
}

}  // namespace guitest
