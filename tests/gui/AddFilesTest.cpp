// The four ways files come in: "Add folder" (DICOM files by name or content), "Add files" and
// dropped files and folders (files read whatever their names), and the command line; each ends in both trees.
#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/config.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/filefn.h>
#include <wx/progdlg.h>

#include <filesystem>
#include <fstream>

#include "DialogAnswers.h"
#include "PanelFixture.h"
#include "WindowTesting.h"
#include "convert/Converter.h"
#include "gui/FilesDialog.h"

namespace guitest {
namespace {

// Feeds the same mixed folder through the different entry points and compares the input tree, the
// output tree and the logged status lines.
class AddFiles : public PanelTest {
 protected:
  // The file items of the only series shown.
  std::vector<std::string> FileItems() {
    // A non-fatal check, because a fatal one cannot be used in a function that returns a value. If
    // the series item is missing, the empty list makes the caller's comparison fail instead of
    // reading an invalid item.
    EXPECT_EQ(panel->GetConverter()->GetSeriesList().size(), 1u);
    wxTreeItemId series = FindItem(Input(), "Series 12     20240103     Head");
    return series.IsOk() ? ChildLabels(Input(), series) : std::vector<std::string>();
  }
  // A folder with DICOM files under the names scanners give them and files that are not
  // DICOM, a linked folder beside it and a link back up to it.
  std::filesystem::path MixedFolder() {
    std::filesystem::path folder = dir.Path() / "mixed";
    std::filesystem::create_directories(folder / "sub");
    std::filesystem::create_directories(dir.Path() / "linked");
    testdicom::MrImage image;
    // Every file gets its own instance number and slice position, so the eleven are distinct
    // images of one series.
    int instance = 0;
    for (std::filesystem::path path : {folder / "a.dcm", folder / "b", folder / "c.DCM", folder / ".hidden.dcm",
                                       folder / "sub/d.dcm", folder / "e.ima", folder / "MR.1.2.3",
                                       folder / "i123.MRDC.4", dir.Path() / "linked/IM5", folder / "DICOMDIR",
                                       folder / "DICOMDIR.dcm"}) {
      image.instance = ++instance;
      image.position[2] = instance;
      testdicom::WriteFile(path.string(), MakeImage(image));
    }
    std::ofstream(folder / "notes.txt") << "not DICOM";
    // As long as a DICOM preamble, but with other bytes where the "DICM" mark belongs at offset
    // 128, so only a look at the content rules it out.
    std::ofstream(folder / "preview.png") << std::string(128, '\0') << "\x89PNG" << std::string(200, 'x');
    // Shorter than the 128-byte preamble: a reader looking for the mark must cope with the file
    // ending first.
    std::ofstream(folder / "tiny.bin") << std::string(100, 'x');
    std::filesystem::create_directory_symlink(dir.Path() / "linked", folder / "linked");
    // This link makes a cycle. A walk that follows links has to notice it, or it would never end
    // or would list the same files again under sub/up.
    std::filesystem::create_directory_symlink(folder, folder / "sub" / "up");
    return folder;
  }
  // The DICOM files of MixedFolder, as the walk finds them.
  static std::vector<std::string> MixedDicomFiles(const std::filesystem::path& folder) {
    // Nine of the eleven DICOM files, in byte order of their paths, capitals before small letters.
    // DICOMDIR and DICOMDIR.dcm are left out although they have DICOM content; linked/IM5 is
    // reached through the link and keeps the link's path.
    return {In(folder, ".hidden.dcm"), In(folder, "MR.1.2.3"), In(folder, "a.dcm"),   In(folder, "b"),
            In(folder, "c.DCM"),       In(folder, "e.ima"),    In(folder, "i123.MRDC.4"), In(folder, "linked/IM5"),
            In(folder, "sub/d.dcm")};
  }
  static std::string In(const std::filesystem::path& folder, const std::string& name) {
    return (folder / name).string();
  }
};

TEST_F(AddFiles, AddFolderTakesTheFoldersDicomFilesWhateverTheirNames) {
  Open();
  std::filesystem::path folder = MixedFolder();
  wxString message;
  wxCommandEvent event;
  // The macro runs the call and answers the dialog it opens; the answer also stores the dialog's
  // message for the check below.
  wxTEST_DIALOG(panel->OnAddFolder(event), ChooseDirectory(folder.string(), &message));

  EXPECT_EQ(message, "Select a directory of files to convert");
  EXPECT_EQ(FileItems(), MixedDicomFiles(folder));
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_EQ(log.Statuses(), (std::vector<std::string>{"Searching directories...", "Adding files...",
                                                      "Creating tree...", "Added 9 files (1 series)"}));
  EXPECT_EQ(ChildLabels(Output(), FindItem(Output(), "4711_12")),
            (std::vector<std::string>{"DOE^JOHN_4711_12.hdr", "DOE^JOHN_4711_12.img"}));
}

// The patterns of the two filters of "Add files", matched as the toolkit matches them.
TEST_F(AddFiles, TheFileDialogsFiltersMatchDicomNamesAndAllFiles) {
  zel::FilesDialog dialog(nullptr);
  // A wildcard string alternates labels and patterns, so two filters give four parts, with the
  // patterns at 1 and 3.
  const wxArrayString parts = wxSplit(dialog.GetWildcard(), '|');
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0], "DICOM files (*.dcm)");
  auto matches = [](const wxString& patterns, const wxString& name) {
    for (const wxString& pattern : wxSplit(patterns, ';')) {
      // False keeps a leading dot from being special; otherwise .hidden.dcm would not match a
      // pattern that starts with a star.
      if (wxMatchWild(pattern, name, false)) return true;
    }
    return false;
  };
  const struct {
    const char* name;
    bool dicom;
  } names[] = {{"IM0001.dcm", true}, {"IM0001.DCM", true}, {"scan.Dcm", true}, {"IM0001", false},
               {"MR.1.2.3", false},  {"c.IMA", false},     {"notes.txt", false}, {".hidden.dcm", true}};
  for (const auto& n : names) {
    EXPECT_EQ(matches(parts[1], n.name), n.dicom) << n.name << " in DICOM files";
    EXPECT_TRUE(matches(parts[3], n.name)) << n.name << " in All files";
  }
  dialog.Destroy();
}

TEST_F(AddFiles, AFolderWithoutDicomFilesSaysSoInTheStatusLine) {
  Open();
  const std::filesystem::path folder = dir.Path() / "notes";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "a.txt") << "not DICOM";
  std::ofstream(folder / "b.png") << "not DICOM either";
  wxCommandEvent event;
  wxTEST_DIALOG(panel->OnAddFolder(event), ChooseDirectory(folder.string()));
  EXPECT_EQ(log.Statuses().back(), folder.string() + ": no DICOM files among 2 files");
  EXPECT_TRUE(log.Errors().empty());

  // Forgets the first run's lines, so that the list below holds those of the drop alone.
  log.Clear();
  // The event takes ownership of the array and frees it with delete[], so it must come from new[],
  // even for one path.
  auto* files = new wxString[1]{wxString::FromUTF8(folder.string())};
  wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, files);
  panel->GetEventHandler()->ProcessEvent(drop);
  // The note about the folder comes after the count, so it is what stays in the status line.
  EXPECT_EQ(log.Statuses(),
            (std::vector<std::string>{"Creating tree...", "Added 0 files (0 series)",
                                      folder.string() + ": no DICOM files among 2 files"}));
}

TEST_F(AddFiles, AddFilesTakesTheChosenFilesWhateverTheirNames) {
  Open();
  std::filesystem::path folder = MixedFolder();
  // Chosen out of order, with a DICOMDIR that the folder walk would skip and a file that cannot be
  // read as DICOM.
  const std::vector<std::string> chosen{In(folder, "e.ima"), In(folder, "DICOMDIR"),
                                        In(folder, "notes.txt")};
  wxCommandEvent event;
  wxTEST_DIALOG(panel->OnAddFiles(event), ChooseFiles(chosen));

  // A DICOMDIR chosen by hand is taken. The items are in path order, neither in the order chosen
  // nor by instance number, which is 10 for DICOMDIR and 6 for e.ima.
  EXPECT_EQ(FileItems(), (std::vector<std::string>{In(folder, "DICOMDIR"), In(folder, "e.ima")}));
  ASSERT_EQ(log.Errors().size(), 1u);
  // Searching backwards from position 0 can only match at the start, so this checks that the error
  // begins with the file's path.
  EXPECT_EQ(log.Errors()[0].rfind(In(folder, "notes.txt") + ": ", 0), 0u) << log.Errors()[0];
  EXPECT_EQ(log.Statuses(), (std::vector<std::string>{"Searching directories...", "Adding files...",
                                                      "Creating tree...", "Added 2 files (1 series)"}));
}

TEST_F(AddFiles, TheSameFilesTwiceGiveOneSeriesAndOneItemPerFile) {
  Open();
  std::vector<std::string> paths = WriteSeries(dir.Path() / "in", testdicom::MrImage(), 3);
  wxCommandEvent event;
  wxTEST_DIALOG(panel->OnAddFiles(event), ChooseFiles(paths));
  wxTEST_DIALOG(panel->OnAddFiles(event), ChooseFiles(paths));
  // The third time the same files come in through their folder, so a path found by the walk must
  // count as the one chosen by hand.
  wxTEST_DIALOG(panel->OnAddFolder(event), ChooseDirectory((dir.Path() / "in").string()));

  EXPECT_EQ(ChildLabels(Input(), InputRoot()), std::vector<std::string>{"Subject name: DOE^JOHN"});
  EXPECT_EQ(FileItems(), paths);
  EXPECT_EQ(ChildLabels(Output(), FindItem(Output(), "DOE^JOHN")), std::vector<std::string>{"4711_12"});
}

TEST_F(AddFiles, CancelledChoosersAddNothingAndStillFinish) {
  Open();
  wxCommandEvent event;
  wxTEST_DIALOG(panel->OnAddFiles(event), wxExpectAny(wxID_CANCEL));
  wxTEST_DIALOG(panel->OnAddFolder(event), wxExpectAny(wxID_CANCEL));
  EXPECT_TRUE(panel->GetConverter()->GetSeriesList().empty());
  // One line for each cancelled chooser, and none about searching or adding.
  EXPECT_EQ(log.Statuses(), (std::vector<std::string>{"Finished.", "Finished."}));
}

TEST_F(AddFiles, AbortingTheProgressStopsAddingAndTheTreesShowWhatCameIn) {
  Open();
  std::vector<std::string> paths = WriteSeries(dir.Path() / "in", testdicom::MrImage(), 4);
  // Presses the progress dialog's abort button as soon as the dialog is on screen, which is
  // before its first update.
  struct PressAbort : wxEventFilter {
    int pressed = 0;
    int FilterEvent(wxEvent&) override {
      // Lets every event after the press through untouched, so the button is pressed once.
      if (pressed) return Event_Skip;
      for (auto* progress : windowtesting::TopLevelOfType<wxGenericProgressDialog>()) {
        // The dialog can exist before it is shown, and events already pass through here then.
        if (!progress->IsShown()) continue;
        // Counted before the click is sent: the click passes through this filter too and would
        // otherwise press again without end.
        ++pressed;
        EXPECT_EQ(progress->GetTitle(), "Progress");
        EXPECT_EQ(progress->GetMessage(), "Adding files...");
        EXPECT_EQ(progress->GetRange(), 4);
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        progress->ProcessWindowEvent(click);
      }
      // Skip lets the event go on to its usual handlers; the filter only watches.
      return Event_Skip;
    }
  } abort;
  wxEvtHandler::AddFilter(&abort);
  wxCommandEvent event;
  wxTEST_DIALOG(panel->OnAddFiles(event), ChooseFiles(paths));
  // The filter is a local object that wxWidgets knows by its address, so it has to be taken out
  // before the test ends.
  wxEvtHandler::RemoveFilter(&abort);

  EXPECT_EQ(abort.pressed, 1);
  // The first file is already in when the abort takes effect; the other three are not added, and
  // the trees are still built from that one.
  EXPECT_EQ(FileItems(), std::vector<std::string>{paths[0]});
  EXPECT_TRUE(FindItem(Output(), "DOE^JOHN_4711_12.hdr").IsOk());
  EXPECT_EQ(log.Statuses(), (std::vector<std::string>{"Searching directories...", "Adding files...",
                                                      "Creating tree...", "Added 1 file (1 series)"}));
}

TEST_F(AddFiles, DroppedFoldersGiveTheirDicomFilesAndDroppedFilesAreReadWhateverTheirNames) {
  Open();
  std::filesystem::path folder = MixedFolder();
  std::filesystem::path other = dir.Path() / "other";
  testdicom::MrImage image;
  // Only the instance number is changed, so the file joins the series of the mixed folder, as
  // FileItems requires.
  image.instance = 20;
  std::filesystem::create_directories(other);
  testdicom::WriteFile(In(other, "x.ima"), MakeImage(image));

  // A folder, a file and a path that does not exist. The last adds nothing and logs no error: 9 +
  // 1 gives the 10 files counted below.
  auto* files = new wxString[3]{wxString::FromUTF8(folder.string()), wxString::FromUTF8(In(other, "x.ima")),
                                wxString::FromUTF8(In(other, "missing.dcm"))};
  wxDropFilesEvent drop(wxEVT_DROP_FILES, 3, files);
  panel->GetEventHandler()->ProcessEvent(drop);

  std::vector<std::string> expected = MixedDicomFiles(folder);
  expected.push_back(In(other, "x.ima"));
  EXPECT_EQ(FileItems(), expected);
  EXPECT_EQ(log.Statuses(), (std::vector<std::string>{"Creating tree...", "Added 10 files (1 series)"}));
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(AddFiles, CommandLinePathsAreAddedAtStart) {
  std::filesystem::path folder = MixedFolder();
  // Written to the working folder, because the command line names it by a relative path.
  std::filesystem::path single = work / "single.ima";
  testdicom::MrImage image;
  image.instance = 30;
  image.position[2] = 30;
  testdicom::WriteFile(single.string(), MakeImage(image));
  // A relative file name, a folder, and a path that is neither.
  Open({"single.ima", folder.string(), (dir.Path() / "nothing").string()});

  std::vector<std::string> expected = MixedDicomFiles(folder);
  // Given as "single.ima", the file is listed under its full path.
  expected.push_back(single.string());
  EXPECT_EQ(FileItems(), expected);
  // One header and one image: the files from the folder and the single one make one volume.
  EXPECT_EQ(ChildLabels(Output(), FindItem(Output(), "4711_12")).size(), 2u);
  // At start there are no lines about searching directories or creating the tree, and the path
  // that does not exist is not counted.
  EXPECT_EQ(log.Statuses(), (std::vector<std::string>{"Adding files...", "Added 10 files (1 series)"}));
}

}  // namespace
}  // namespace guitest
