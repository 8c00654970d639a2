// A main window in a test: the frame with its panel, DICOM series written into a
// temporary folder, and the texts the program logs.
#pragma once

#include <gtest/gtest.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

#include "DicomWriter.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "gui/DicomTreeCtrl.h"
#include "gui/TsFrame.h"
#include "gui/TsPanel.h"
#include "gui/OutputTreeCtrl.h"

namespace guitest {

// The elements of a series that the trees show, on top of the test writer's MR image.
struct SeriesText {
  std::string studyDate = "20240102";
  std::string studyDescription = "Brain";
  std::string seriesDate = "20240103";
  std::string seriesNumber;  // as stored; empty: the image's number
};

// Writes `count` files of one series into `folder` (created if needed), named
// prefix + instance + extension; returns their paths.
std::vector<std::string> WriteSeries(const std::filesystem::path& folder,
                                     testdicom::MrImage image, int count,
                                     const std::string& prefix = "img",
                                     const std::string& extension = ".dcm",
                                     const SeriesText& text = {});
// One image with the elements of `text` added; empty texts are left out.
testdicom::DataSet MakeImage(const testdicom::MrImage& image, const SeriesText& text = {});

// The entry of the format with `key` in the panel's format choice, which lists the formats in
// the registry's order; -1 for none.
int ChoiceEntry(const std::string& key);

// The labels of `item`'s children, in order.
std::vector<std::string> ChildLabels(const wxTreeCtrl& tree, const wxTreeItemId& item);
// The item whose label is `label`, searched below `from` (the root when invalid).
wxTreeItemId FindItem(const wxTreeCtrl& tree, const std::string& label,
                      wxTreeItemId from = wxTreeItemId());

class PanelTest : public testing::Test {
 protected:
  // Each test works in a folder of its own, which is also the default output root, and
  // keeps its settings in a home folder of its own.
  void SetUp() override;
  void TearDown() override;

  // Opens the main window, as the program does, with these command-line paths.
  void Open(const std::vector<std::string>& paths = {});
  // Lets the toolkit finish closing and destroying windows; true when the frame is gone.
  bool FrameDestroyed();

  zel::DicomTreeCtrl& Input() const { return *panel->GetInputTree(); }
  zel::OutputTreeCtrl& Output() const { return *panel->GetOutputTree(); }
  wxTreeItemId InputRoot() const { return Input().GetRootItem(); }
  wxTreeItemId OutputRoot() const { return Output().GetRootItem(); }

  testsupport::TempDir dir;
  std::filesystem::path work;  // the working directory during the test
  testsupport::LogCapture log;
  wxWeakRef<zel::TsFrame> frame;
  zel::TsPanel* panel = nullptr;

 private:
  std::filesystem::path startDirectory;
  std::string startHome;
};

}  // namespace guitest
