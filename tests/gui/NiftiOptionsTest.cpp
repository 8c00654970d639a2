// The NIfTI format in the desktop program: its place in the format choice, its options
// dialog, what "Okay" stores in the writer, and the output tree that follows the options.
#include <wx/radiobox.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "OptionsFixture.h"
#include "gui/NiftiOptionsDlg.h"
#include "output/BuiltInFormats.h"
#include "output/nifti/NiftiOutputter.h"
#include "output/OutputNaming.h"

using windowtesting::ChildWithLabel;
using windowtesting::ChildrenOfType;

namespace guitest {
namespace {

// These texts are how the tests find the check boxes, so they have to match the dialog's labels
// exactly.
const char* const kGzipLabel = "Save compressed .nii.gz files";
const char* const kSidecarLabel = "Save .json sidecar file beside each image";
const char* const kDiffusionLabel = "Save .bval and .bvec files of diffusion series";

// Takes the first radio box; at() throws if the dialog has none.
wxRadioBox* VolumesBox(wxDialog* dialog) { return ChildrenOfType<wxRadioBox>(dialog).at(0); }

// Besides the fixture's series of one volume (series 12), a time series of two volumes of
// two slices (series 13); NIfTI chosen.
class NiftiOptionsTest : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    testdicom::MrImage image;
    // A UID of its own keeps these files out of series 12.
    image.seriesUid = "1.2.3.4.6";
    image.seriesNumber = 13;
    // Files 0 to 3 get instances 1 to 4, acquisitions 1, 1, 2, 2 and slice positions 0, 1, 0, 1,
    // which makes two volumes of two slices.
    for (int file = 0; file < 4; ++file) {
      image.instance = file + 1;
      image.acquisition = file / 2 + 1;
      image.position[2] = file % 2;
      const std::string path = (dir.Path() / "in" / ("run" + std::to_string(file) + ".dcm")).string();
      testdicom::WriteFile(path, MakeImage(image));
      ASSERT_TRUE(panel->GetConverter()->AddFile(path.c_str(), false));
    }
    // The fixture's series comes first in the list and the new one second; the renaming test below
    // uses the same index.
    ASSERT_EQ(panel->GetConverter()->GetSeriesList().size(), 2u);
    panel->AddSeriesToTrees(panel->GetConverter()->GetSeriesList().at(1));
    ChooseFormat("nifti");
  }

  // The options value of the format chosen.
  const zel::NiftiOptions& Nifti() const { return testsupport::OptionsOf<zel::NiftiOptions>(*panel->GetConverter()); }

  // The image files the output tree lists, with their marks.
  std::vector<std::string> ImageItems() {
    // Searching for ".nii" also finds ".nii.gz" and passes over the .json, .bval and .bvec files.
    std::vector<std::string> images;
    for (const std::string& item : FileItems())
      if (item.find(".nii") != std::string::npos) images.push_back(item);
    return images;
  }
  // The files that a writer made now from the panel's options lists in a new plan of every
  // series, in the output tree's order.
  std::vector<std::string> FreshWriterFiles() {
    // Built from a copy of the settings and independent of the tree, so comparing its list with
    // FileItems shows up items left over from earlier options.
    const zel::NiftiOutputter fresh(Nifti());
    std::vector<std::string> names;
    for (const std::string& uid : panel->GetConverter()->GetSeriesList()) {
      zel::SeriesHandler& handler = *panel->GetConverter()->GetHandler(uid);
      const zel::OutputPlan plan = zel::MakeOutputPlan(handler);
      for (const zel::OutputFile& file : fresh.ListFiles(handler, plan.name, plan.suffixes))
        names.push_back(file.GetFileName());
    }
    return names;
  }
};

TEST_F(NiftiOptionsTest, TheChoiceOffersNiftiAndItsDialogShowsTheWritersDefaults) {
  EXPECT_EQ(panel->GetFormatChoice()->GetString(ChoiceEntry("nifti")), "NIfTI");
  EXPECT_EQ(panel->GetFormatChoice()->GetStringSelection(), "NIfTI");
  EXPECT_EQ(ImageItems(), (std::vector<std::string>{"DOE^JOHN_4711_12.nii", "DOE^JOHN_4711_13.nii"}));
  Options<zel::NiftiOptionsDlg>([](zel::NiftiOptionsDlg* dialog) {
    EXPECT_EQ(dialog->GetTitle(), "NIfTI options");
    EXPECT_FALSE(dialog->HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(dialog->HasFlag(wxCLOSE_BOX));
    EXPECT_EQ(dialog->FindWindow(wxID_OK)->GetLabel(), "Okay");
    wxRadioBox* volumes = VolumesBox(dialog);
    ASSERT_EQ(volumes->GetCount(), 2u);
    EXPECT_EQ(volumes->GetLabel(), "Volumes");
    // The entry constants are positions in the radio box, so text and selection are both checked
    // through them; swapping the entries without the constants fails here.
    EXPECT_EQ(volumes->GetString(zel::NiftiOptionsDlg::fourDEntry), "Save the volumes of a series in one 4-D file");
    EXPECT_EQ(volumes->GetString(zel::NiftiOptionsDlg::threeDEntry), "Save each volume in separate 3-D file");
    EXPECT_EQ(volumes->GetSelection(), zel::NiftiOptionsDlg::fourDEntry);
    EXPECT_FALSE(ChildWithLabel<wxCheckBox>(dialog, kGzipLabel)->GetValue());
    EXPECT_TRUE(ChildWithLabel<wxCheckBox>(dialog, kSidecarLabel)->GetValue());
    EXPECT_TRUE(ChildWithLabel<wxCheckBox>(dialog, kDiffusionLabel)->GetValue());
    EXPECT_TRUE(ChildWithLabel<wxCheckBox>(dialog, kSeparateLabel)->GetValue());
    // The callback has to close the dialog itself, since a modal dialog holds up its caller until
    // it is dismissed.
    PressOkay(dialog);
  });
}

// Each option alone: stored in the writer by "Okay", the file items made anew below the
// directories that stay, shown as set when the dialog opens again.
TEST_F(NiftiOptionsTest, EachOptionIsStoredAndTheOutputTreeListsTheFilesItGives) {
  const struct {
    const char* name;
    // A pointer to member lets one loop read any of the four flags, as in Nifti().*k.option.
    bool zel::NiftiOptions::*option;
    // shown and set translate between the flag and its control. For the radio box true means the
    // 3-D entry; for a check box it means ticked.
    std::function<bool(wxDialog*)> shown;
    std::function<void(wxDialog*, bool)> set;
    std::vector<std::string> images;  // after the change
  } cases[] = {
      {"3-D files",
       &zel::NiftiOptions::splitVolumes,
       [](wxDialog* d) { return VolumesBox(d)->GetSelection() == zel::NiftiOptionsDlg::threeDEntry; },
       [](wxDialog* d, bool on) {
         VolumesBox(d)->SetSelection(on ? zel::NiftiOptionsDlg::threeDEntry : zel::NiftiOptionsDlg::fourDEntry);
       },
       {"DOE^JOHN_4711_12.nii", "DOE^JOHN_4711_13_1.nii", "DOE^JOHN_4711_13_2.nii"}},
      {"gzip",
       &zel::NiftiOptions::gzip,
       [](wxDialog* d) { return ChildWithLabel<wxCheckBox>(d, kGzipLabel)->GetValue(); },
       [](wxDialog* d, bool on) { ChildWithLabel<wxCheckBox>(d, kGzipLabel)->SetValue(on); },
       {"DOE^JOHN_4711_12.nii.gz", "DOE^JOHN_4711_13.nii.gz"}},
      {"no sidecar",
       &zel::NiftiOptions::sidecar,
       [](wxDialog* d) { return ChildWithLabel<wxCheckBox>(d, kSidecarLabel)->GetValue(); },
       [](wxDialog* d, bool on) { ChildWithLabel<wxCheckBox>(d, kSidecarLabel)->SetValue(on); },
       {"DOE^JOHN_4711_12.nii", "DOE^JOHN_4711_13.nii"}},
      {"no diffusion tables",
       &zel::NiftiOptions::diffusionTables,
       [](wxDialog* d) { return ChildWithLabel<wxCheckBox>(d, kDiffusionLabel)->GetValue(); },
       [](wxDialog* d, bool on) { ChildWithLabel<wxCheckBox>(d, kDiffusionLabel)->SetValue(on); },
       {"DOE^JOHN_4711_12.nii", "DOE^JOHN_4711_13.nii"}},
  };
  // Every case flips its flag from the default, so "gzip" turns it on while "no sidecar" turns it
  // off. The last two leave the image names as they were, and only the full file list shows their
  // effect.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // A writer of its own, with the defaults.
    ChooseFormat("spm");
    // Without leaving the format and coming back, the gzip case would start with splitVolumes
    // still set and list DOE^JOHN_4711_13_1.nii.gz.
    ChooseFormat("nifti");
    // Copied before the dialog runs, because Nifti() refers to the live options, which "Okay"
    // changes.
    const bool before = Nifti().*k.option;
    // Marks the present items so that the loop below can tell those that stayed from those made
    // anew.
    MarkOutputItems(OutputRoot());
    Options<zel::NiftiOptionsDlg>([&](zel::NiftiOptionsDlg* dialog) {
      EXPECT_EQ(k.shown(dialog), before);
      k.set(dialog, !before);
      PressOkay(dialog);
      // The flags are read inside the callback, while the dialog still exists.
      EXPECT_TRUE(dialog->filesChanged);
      EXPECT_FALSE(dialog->directoriesChanged);
    });
    EXPECT_EQ(Nifti().*k.option, !before);
    EXPECT_TRUE(panel->GetSeparateDirectories());
    for (const std::string& item : OutputItems()) {
      // A dot tells files from directories, which works because no directory name in this data has
      // one.
      const bool file = item.find('.') != std::string::npos;
      // Both sides have to agree: a file item is new and carries no mark (true, true), a directory
      // item has stayed and still carries it (false, false).
      EXPECT_EQ(item.find(":bold") == std::string::npos, file) << item;
    }
    EXPECT_EQ(ImageItems(), k.images);
    // Covers the sidecar and the diffusion tables too, which the image list cannot show.
    EXPECT_EQ(FileItems(), FreshWriterFiles());

    Options<zel::NiftiOptionsDlg>([&](zel::NiftiOptionsDlg* dialog) {
      EXPECT_EQ(k.shown(dialog), !before);
      PressOkay(dialog);
      // "Okay" with nothing altered must not report a change.
      EXPECT_FALSE(dialog->filesChanged);
    });
  }
}

TEST_F(NiftiOptionsTest, OptionsTogetherAndBackToTheDefaults) {
  Options<zel::NiftiOptionsDlg>([](zel::NiftiOptionsDlg* dialog) {
    VolumesBox(dialog)->SetSelection(zel::NiftiOptionsDlg::threeDEntry);
    ChildWithLabel<wxCheckBox>(dialog, kGzipLabel)->SetValue(true);
    ChildWithLabel<wxCheckBox>(dialog, kSidecarLabel)->SetValue(false);
    ChildWithLabel<wxCheckBox>(dialog, kDiffusionLabel)->SetValue(false);
    PressOkay(dialog);
  });
  EXPECT_TRUE(Nifti().splitVolumes && Nifti().gzip);
  EXPECT_FALSE(Nifti().sidecar || Nifti().diffusionTables);
  // The volume number goes before the whole ".nii.gz". Series 12 has one volume and gets no number
  // even when volumes are split.
  EXPECT_EQ(ImageItems(), (std::vector<std::string>{"DOE^JOHN_4711_12.nii.gz", "DOE^JOHN_4711_13_1.nii.gz",
                                                    "DOE^JOHN_4711_13_2.nii.gz"}));
  EXPECT_EQ(FileItems(), FreshWriterFiles());

  // The second visit starts from the options just stored, so it has to undo each of the four for
  // the default list to return.
  Options<zel::NiftiOptionsDlg>([](zel::NiftiOptionsDlg* dialog) {
    VolumesBox(dialog)->SetSelection(zel::NiftiOptionsDlg::fourDEntry);
    ChildWithLabel<wxCheckBox>(dialog, kGzipLabel)->SetValue(false);
    ChildWithLabel<wxCheckBox>(dialog, kSidecarLabel)->SetValue(true);
    ChildWithLabel<wxCheckBox>(dialog, kDiffusionLabel)->SetValue(true);
    PressOkay(dialog);
    EXPECT_TRUE(dialog->filesChanged);
  });
  EXPECT_FALSE(Nifti().splitVolumes || Nifti().gzip);
  EXPECT_TRUE(Nifti().sidecar && Nifti().diffusionTables);
  EXPECT_EQ(ImageItems(), (std::vector<std::string>{"DOE^JOHN_4711_12.nii", "DOE^JOHN_4711_13.nii"}));
  EXPECT_EQ(FileItems(), FreshWriterFiles());
}

TEST_F(NiftiOptionsTest, ARenamedSeriesKeepsItsNameWhenTheOptionsChangeItsFiles) {
  const std::string uid = panel->GetConverter()->GetSeriesList().at(1);  // series 13
  // The space does not survive: the name is kept as "run_one", as the file items and the last
  // check show.
  panel->GetConverter()->SetOutputName(uid, "run one");
  // The series is handed to the output tree again so that its items take up the new name before
  // the dialog is used.
  panel->AddSeriesToOutputTree(uid);
  ASSERT_EQ(ImageItems(), (std::vector<std::string>{"DOE^JOHN_4711_12.nii", "run_one.nii"}));
  Options<zel::NiftiOptionsDlg>([](zel::NiftiOptionsDlg* dialog) {
    VolumesBox(dialog)->SetSelection(zel::NiftiOptionsDlg::threeDEntry);
    ChildWithLabel<wxCheckBox>(dialog, kGzipLabel)->SetValue(true);
    PressOkay(dialog);
  });
  EXPECT_EQ(ImageItems(),
            (std::vector<std::string>{"DOE^JOHN_4711_12.nii.gz", "run_one_1.nii.gz", "run_one_2.nii.gz"}));
  // The kept name has neither volume number nor extension; those are added for each file.
  EXPECT_EQ(panel->GetConverter()->GetOutputName(uid), "run_one");
}

TEST_F(NiftiOptionsTest, TheCloseBoxAndEscapeWriteNothing) {
  // The braced list needs a single element type, so the lambda and PressEscape are both wrapped in
  // std::function.
  for (auto leave : {std::function<void(wxDialog*)>([](wxDialog* d) { d->Close(); }),
                     std::function<void(wxDialog*)>(PressEscape)}) {
    // With the marks in place the comparison at the end also catches a tree rebuilt with the same
    // names, as new items would lack them.
    MarkOutputItems(OutputRoot());
    const std::vector<std::string> before = OutputItems();
    Options<zel::NiftiOptionsDlg>([&](zel::NiftiOptionsDlg* dialog) {
      // All five controls are moved off their defaults, so storing any one of them on the way out
      // would show below. The second pass needs the first to have stored nothing.
      VolumesBox(dialog)->SetSelection(zel::NiftiOptionsDlg::threeDEntry);
      ChildWithLabel<wxCheckBox>(dialog, kGzipLabel)->SetValue(true);
      ChildWithLabel<wxCheckBox>(dialog, kSidecarLabel)->SetValue(false);
      ChildWithLabel<wxCheckBox>(dialog, kDiffusionLabel)->SetValue(false);
      ChildWithLabel<wxCheckBox>(dialog, kSeparateLabel)->SetValue(false);
      leave(dialog);
      EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
      EXPECT_FALSE(dialog->filesChanged);
      EXPECT_FALSE(dialog->directoriesChanged);
    });
    EXPECT_FALSE(Nifti().splitVolumes || Nifti().gzip);
    EXPECT_TRUE(Nifti().sidecar && Nifti().diffusionTables);
    EXPECT_TRUE(panel->GetSeparateDirectories());
    EXPECT_EQ(OutputItems(), before);
  }
}

TEST_F(NiftiOptionsTest, SeparateDirectoriesOffPutsTheFilesUnderTheRoot) {
  Options<zel::NiftiOptionsDlg>([](zel::NiftiOptionsDlg* dialog) {
    ChildWithLabel<wxCheckBox>(dialog, kSeparateLabel)->SetValue(false);
    ChildWithLabel<wxCheckBox>(dialog, kGzipLabel)->SetValue(true);
    PressOkay(dialog);
    EXPECT_TRUE(dialog->directoriesChanged);
    EXPECT_TRUE(dialog->filesChanged);
  });
  // The panel and the output tree each have their own flag, and both have to follow the dialog.
  EXPECT_FALSE(panel->GetSeparateDirectories());
  EXPECT_FALSE(Output().separateDirectories);
  // Equal lists mean that no directory item is left, since FileItems holds the files alone.
  EXPECT_EQ(OutputItems(), FileItems());
  EXPECT_EQ(ImageItems(), (std::vector<std::string>{"DOE^JOHN_4711_12.nii.gz", "DOE^JOHN_4711_13.nii.gz"}));
}

TEST_F(NiftiOptionsTest, ConvertAllWritesTheImagesTheOutputTreeLists) {
  Options<zel::NiftiOptionsDlg>([](zel::NiftiOptionsDlg* dialog) {
    VolumesBox(dialog)->SetSelection(zel::NiftiOptionsDlg::threeDEntry);
    ChildWithLabel<wxCheckBox>(dialog, kGzipLabel)->SetValue(true);
    PressOkay(dialog);
  });
  wxCommandEvent none;
  // The handler is called directly with an empty event. The files are read straight afterwards, so
  // the conversion has to be finished when it returns.
  panel->OnConvertAll(none);

  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(work)) {
    const std::string name = entry.path().filename().string();
    // The same test on the name as in ImageItems, so that both lists cover the same kind of file.
    if (name.find(".nii") == std::string::npos) continue;
    written.push_back(name);
    // gzip's magic number.
    std::ifstream in(entry.path(), std::ios::binary);
    // Zeroed so that a file shorter than two bytes fails the checks and is not compared with
    // leftover memory.
    unsigned char magic[2] = {};
    in.read(reinterpret_cast<char*>(magic), 2);
    EXPECT_EQ(magic[0], 0x1f) << name;
    EXPECT_EQ(magic[1], 0x8b) << name;
  }
  // Directory iteration has no fixed order. The tree's list is not sorted here, so its order has
  // to equal byte order: 12, then 13_1, then 13_2.
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, ImageItems());
}

}  // namespace
}  // namespace guitest
