// The DICOM viewer and the image frame on the real scanner files beside the project
// (../shared/fixtures), checked against what independent readers report (facts.json).
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <sstream>

#include "Command.h"
#include "Facts.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "WindowTesting.h"
#include "gui/CSAViewer.h"
#include "dicom/DicomFile.h"
#include "dicom/HeaderRecord.h"
#include "gui/DicomViewer.h"
#include "gui/FrameImages.h"
#include "gui/ImageFrame.h"

namespace {

// One fixture folder and what to expect of it; the test opens the first file listed in its facts.
struct Folder {
  const char* name;
  bool pixelData;  // false: the file was stripped of its pixel data
};
const Folder kFolders[] = {
    {"mosaic_siemens_b17_ax_asc35", true},      {"mosaic_siemens_b17_dwi_full", true},
    {"mosaic_siemens_b17_rest_32of36", false},  {"mosaic_siemens_d13_ep2d_asc_hf", true},
    {"mosaic_siemens_e11_dwi_nonsquare", true}, {"mosaic_siemens_vb13a_fmri", true},
    {"plain_siemens_b17_multiecho", true},      {"plain_ge_epi_16vol_TPI", true},
    {"reader_explicit_le", true},               {"reader_implicit_le", true},
};

// For each folder the header viewer is checked and closed first, then the image frame, both
// against the same facts. The trace names the file, since one test covers the whole table.
TEST(RealFilesWindows, ViewerAndImageFrameAgreeWithTheIndependentReaders) {
  if (testsupport::FixturesDir().empty()) GTEST_SKIP() << "no ../shared/fixtures beside the project";
  testsupport::LogCapture log;
  for (const Folder& folder : kFolders) {
    std::vector<testsupport::FileFacts> files = testsupport::LoadFacts(folder.name);
    ASSERT_FALSE(files.empty()) << folder.name;
    // Refers into `files`, which therefore has to live until the end of the loop body.
    const testsupport::FileFacts& facts = files[0];
    SCOPED_TRACE(facts.path.string());

    auto* viewer = new zel::DicomViewer(nullptr, facts.path.string());
    // The search is limited to this viewer by the second argument, so a control of the same name
    // in another window is not picked up.
    auto* list = dynamic_cast<wxListView*>(wxWindow::FindWindowByName("listctrl", viewer));
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->GetItemCount(), 10);
    // The two CSA entries must be present for a Siemens file and absent otherwise; both directions
    // are checked by comparing with this flag.
    const bool siemens = facts.Field("manufacturer") == "SIEMENS";
    wxMenu* menu = viewer->GetMenuBar()->GetMenu(0);
    EXPECT_EQ(menu->FindItem(zel::DicomViewer::csaImageId) != nullptr, siemens);
    EXPECT_EQ(menu->FindItem(zel::DicomViewer::csaSeriesId) != nullptr, siemens);
    auto mosaic = facts.lists.find("NumberOfImagesInMosaic");
    // The order of the conditions matters: the iterator is compared with end() before it is used,
    // and the list must hold a value because its first one is read below.
    if (siemens && mosaic != facts.lists.end() && !mosaic->second.empty()) {
      wxCommandEvent command(wxEVT_MENU, zel::DicomViewer::csaImageId);
      viewer->GetEventHandler()->ProcessEvent(command);
      std::vector<zel::CSAViewer*> csa = windowtesting::ChildrenOfType<zel::CSAViewer>(viewer);
      ASSERT_EQ(csa.size(), 1u);
      auto* text = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("text", csa[0]));
      ASSERT_NE(text, nullptr);
      // The leading line break makes the name start a line, and the value is expected at the start
      // of the next one. With a value of "36" the text looked for is a line break, the name, a
      // line break and "36".
      EXPECT_NE(text->GetValue().utf8_string().find("\nNumberOfImagesInMosaic\n" + mosaic->second[0]),
                std::string::npos);
    }
    windowtesting::DestroyNow(viewer);

    // Errors are counted for the image frame alone, so anything logged by the viewer is dropped
    // first.
    log.Clear();
    auto* image = new zel::ImageFrame(nullptr, facts.path.string());
    EXPECT_EQ(image->GetImage().GetSize(),
              wxSize(std::stoi(facts.Field("columns")), std::stoi(facts.Field("rows"))));
    // Without pixel data the picture is black at the declared size, and one error says so.
    EXPECT_EQ(log.Errors().size(), folder.pixelData ? 0u : 1u);
    windowtesting::DestroyNow(image);
  }
}

// The script prints the expected grey levels as text, and the frame's picture is compared with
// them pixel by pixel. Leaving out the error output keeps messages about missing modules out of
// the test's own output.
TEST(RealFilesWindows, GreyLevelsEqualThoseMadeFromPydicomsPixelBytes) {
  if (testsupport::FixturesDir().empty()) GTEST_SKIP() << "no ../shared/fixtures beside the project";
  const std::string script = std::string(TESSARY_SOURCE_DIR) + "/tests/support/grey_pydicom.py";
  int compared = 0;
  for (const char* folder : {"reader_explicit_le", "reader_implicit_le", "plain_ge_epi_16vol_TPI",
                             "mosaic_siemens_b17_ax_asc35", "plain_siemens_b17_multiecho", "reader_deflated"}) {
    std::vector<testsupport::FileFacts> files = testsupport::LoadFacts(folder);
    ASSERT_FALSE(files.empty()) << folder;
    const std::string path = files[0].path.string();
    SCOPED_TRACE(path);
    std::istringstream out(testsupport::RunCommand("/usr/bin/python3 " + testsupport::Quote(script) + " " +
                                                   testsupport::Quote(path) + " 2>/dev/null"));
    int columns = 0, rows = 0;
    // Without the Python modules the script prints no numbers, so the first read fails. The skip
    // leaves the whole test, not just this folder.
    if (!(out >> columns >> rows)) GTEST_SKIP() << "pydicom or numpy missing";
    std::vector<int> expected;
    // After the two sizes come the grey levels, read until the output ends. A wrong number of them
    // makes the vectors differ in length and fails the comparison.
    for (int grey; out >> grey;) expected.push_back(grey);

    auto* frame = new zel::ImageFrame(nullptr, path);
    const wxImage& image = frame->GetImage();
    // Fatal, because the loops below read pixels by the script's columns and rows, and these must
    // lie within the picture.
    ASSERT_EQ(image.GetSize(), wxSize(columns, rows));
    std::vector<int> shown;
    // Row by row, x running fastest, to match the order of the script's output. One channel is
    // read for each pixel, as the picture is grey.
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < columns; ++x) shown.push_back(image.GetRed(x, y));
    EXPECT_EQ(shown, expected);
    windowtesting::DestroyNow(frame);
    ++compared;
  }
  EXPECT_EQ(compared, 6);
}

// Three bytes, red, green and blue, for each pixel. The cast makes the product a size_t from the
// start; a picture of 64 by 64 gives 12288 bytes.
std::string PictureBytes(const wxImage& image) {
  return std::string(reinterpret_cast<const char*>(image.GetData()), size_t(image.GetWidth()) * image.GetHeight() * 3);
}

// A compressed or big-endian file shows the picture of its uncompressed twin, frame by frame.
TEST(RealFilesWindows, CompressedFilesShowTheirTwinsPictures) {
  if (testsupport::FixturesDir().empty()) GTEST_SKIP() << "no ../shared/fixtures beside the project";
  const std::string root = testsupport::FixturesDir().string() + "/";
  const struct {
    const char* file;
    const char* twin;
  } pairs[] = {
      {"reader_rle/MR_small_RLE.dcm", "reader_explicit_le/MR_small.dcm"},
      {"reader_jpeg2000_lossless/MR_small_jp2klossless.dcm", "reader_explicit_le/MR_small.dcm"},
      {"reader_explicit_be/MR_small_bigendian.dcm", "reader_explicit_le/MR_small.dcm"},
      {"compressed_mr2_j2k_reversible/MR2_J2KR.dcm", "compressed_mr2_j2k_reversible/MR2_UNCR.dcm"},
      {"compressed_emri_small/emri_small_RLE.dcm", "multiframe_emri_small/emri_small.dcm"},
      {"compressed_emri_small/emri_small_jpeg_2k_lossless.dcm", "multiframe_emri_small/emri_small.dcm"},
      {"compressed_emri_small/emri_small_jpeg_ls_lossless.dcm", "multiframe_emri_small/emri_small.dcm"},
      {"compressed_emri_small/emri_small_big_endian.dcm", "multiframe_emri_small/emri_small.dcm"},
  };
  // The record is returned by value and the file object ends with the call, so the file can be
  // opened anew for its pictures.
  auto record = [](const std::string& path) {
    zel::DicomFile file(path);
    return zel::ReadHeaderRecord(file);
  };
  testsupport::LogCapture log;
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.file);
    const std::string path = root + pair.file, twin = root + pair.twin;
    const zel::HeaderRecord own = record(path), other = record(twin);
    // Both files must take the same route below: either FrameImages reads them frame by frame, or
    // each is opened in an ImageFrame.
    ASSERT_EQ(zel::FrameImages::Shows(own), zel::FrameImages::Shows(other));
    if (zel::FrameImages::Shows(own)) {
      zel::FrameImages frames(path, own), twinFrames(twin, other);
      // Fatal, since the loop uses the first file's count to read frames from both.
      ASSERT_EQ(frames.Count(), twinFrames.Count());
      EXPECT_TRUE(frames.Complete());
      for (int k = 0; k < frames.Count(); ++k) EXPECT_EQ(PictureBytes(frames.Read(k).image), PictureBytes(twinFrames.Read(k).image));
      // The frames have been compared, so the window comparison below is skipped for this pair.
      continue;
    }
    auto* shown = new zel::ImageFrame(nullptr, path);
    auto* expected = new zel::ImageFrame(nullptr, twin);
    EXPECT_EQ(shown->GetImage().GetSize(), expected->GetImage().GetSize());
    EXPECT_EQ(PictureBytes(shown->GetImage()), PictureBytes(expected->GetImage()));
    windowtesting::DestroyNow(shown);
    windowtesting::DestroyNow(expected);
  }
  // One capture covers the whole list, so an error from a single file of any pair fails here.
  EXPECT_TRUE(log.Errors().empty());
}

TEST(RealFilesWindows, ATruncatedFileShowsWhatItHas) {
  if (testsupport::FixturesDir().empty()) GTEST_SKIP() << "no ../shared/fixtures beside the project";
  std::vector<testsupport::FileFacts> files = testsupport::LoadFacts("reader_truncated");
  ASSERT_FALSE(files.empty());
  testsupport::LogCapture log;
  auto* image = new zel::ImageFrame(nullptr, files[0].path.string());
  // The picture has the size the header declares, although the file ends before its pixel data
  // does.
  EXPECT_EQ(image->GetImage().GetSize(),
            wxSize(std::stoi(files[0].Field("columns")), std::stoi(files[0].Field("rows"))));
  // Fatal, because the next line reads the first error.
  ASSERT_EQ(log.Errors().size(), 1u);
  // rfind with position 0 can match just at the start, so this tests that the message begins with
  // the file's path and ": ".
  EXPECT_EQ(log.Errors()[0].rfind(files[0].path.string() + ": ", 0), 0u) << log.Errors()[0];
  windowtesting::DestroyNow(image);
}

}  // namespace
