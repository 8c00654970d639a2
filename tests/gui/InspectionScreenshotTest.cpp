// Screenshots of the inspection windows and the options dialogs, saved under the build
// folder (screenshots/*.png) for the documentation and for a look by eye.
#include <wx/choice.h>
#include <wx/image.h>

#include <filesystem>

#include "DicomWriter.h"
#include "PanelFixture.h"
#include "WindowTesting.h"
#include "gui/BvOptionsDlg.h"
#include "gui/DicomViewer.h"
#include "gui/ImageFrame.h"
#include "gui/VolumeFrame.h"
#include "series/SeriesHandler.h"
#include "gui/MetaOptionsDlg.h"
#include "gui/SpmOptionsDlg.h"
#include "output/BuiltInFormats.h"
#include "convert/Converter.h"

using windowtesting::ActInModal;
using windowtesting::Click;
using windowtesting::SaveScreenshot;

namespace guitest {
namespace {

class InspectionScreenshots : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    Open();
    testdicom::MrImage image;
    // The loop below has to supply rows times columns values, 128 * 128 = 16384. The squared
    // distance from (64, 64) wraps at 1024, so the grey drops to 0 at radius 32 and again near
    // radius 45.
    image.rows = 128;
    image.columns = 128;
    image.manufacturer = "SIEMENS";
    image.softwareVersion = "syngo MR B17";
    // Rings around the centre, so the grey scale shows.
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x)
        image.pixels.push_back(static_cast<uint16_t>(((x - 64) * (x - 64) + (y - 64) * (y - 64)) % 1024));
    files = WriteSeries(dir.Path() / "in", image, 1);
    panel->GetConverter()->AddFile(files[0].c_str(), false);
    for (const std::string& uid : panel->GetConverter()->GetSeriesList()) panel->AddSeriesToTrees(uid);
  }
  // Reads the saved PNG back, so a screenshot that was never written or is only a sliver fails the
  // test.
  void Expect(const std::string& name) {
    wxImage shot;
    const std::filesystem::path path = std::filesystem::path(TESSARY_BINARY_DIR) / "screenshots" / (name + ".png");
    // A failed ASSERT leaves this helper only; the calling test goes on with its next window.
    ASSERT_TRUE(shot.LoadFile(path.string(), wxBITMAP_TYPE_PNG)) << path;
    EXPECT_GT(shot.GetWidth(), 50);
    EXPECT_GT(shot.GetHeight(), 50);
  }
  // Dialog has to be the class that the options button opens for this format, since the callback
  // takes the modal dialog as that type.
  template <typename Dialog>
  void ShootOptions(const std::string& format, const std::string& name) {
    panel->GetFormatChoice()->SetSelection(ChoiceEntry(format));
    wxCommandEvent change(wxEVT_CHOICE, zel::TsPanel::formatChoiceId);
    // SetSelection sends no event in wxWidgets, so the panel's handler is called by hand to make
    // it follow the choice.
    panel->OnFormatChange(change);
    // Has to exist before the click below: the click opens a modal dialog and returns only once
    // this callback has closed it.
    ActInModal<Dialog> user([&](Dialog* dialog) {
      SaveScreenshot(dialog, name);
      Click(dialog->FindWindow(wxID_OK));
    });
    Click(panel->FindWindow(zel::TsPanel::optionsId));
    Expect(name);
  }

  // Kept because the DICOM viewer and the image frame open a file by path, while the volume frame
  // takes the converter's series handler.
  std::vector<std::string> files;
};

TEST_F(InspectionScreenshots, InspectionWindows) {
  auto* viewer = new zel::DicomViewer(panel, files[0]);
  viewer->Show();
  SaveScreenshot(viewer, "dicom-viewer");
  Expect("dicom-viewer");
  viewer->Hide();

  auto* image = new zel::ImageFrame(panel, files[0]);
  image->Show();
  SaveScreenshot(image, "image-frame");
  Expect("image-frame");
  image->Hide();

  const std::string uid = panel->GetConverter()->GetSeriesList().at(0);
  auto* volume = new zel::VolumeFrame(panel, *panel->GetConverter()->GetHandler(uid), "Series 12");
  volume->Show();
  SaveScreenshot(volume, "volume-preview");
  Expect("volume-preview");
}

TEST_F(InspectionScreenshots, OptionsDialogs) {
  ShootOptions<zel::SpmOptionsDlg>("spm", "options-spm-analyze");
  ShootOptions<zel::MetaOptionsDlg>("meta", "options-metaimage");
  ShootOptions<zel::BvOptionsDlg>("bv", "options-brainvoyager");
}

}  // namespace
}  // namespace guitest
