// The panel's commands on the trees: Remove, New session, the format choice, separate
// directories, Rename (text entry for files, in-place editing for directories), the output
// path label, and the coupling of the two trees' selections.
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>

#include "DialogAnswers.h"
#include "PanelFixture.h"
#include "gui/zelTreeItemData.h"
#include "convert/Converter.h"
#include "output/BuiltInFormats.h"

namespace guitest {
namespace {

// Starts each test with three series from four files: 12 and 13 in one study of DOE^JOHN, and one
// of ROE^RICHARD. The output tree then holds DOE^JOHN with 4711_12 and 4711_13, and ROE^RICHARD
// with 88_12, each series with an .hdr and an .img item.
class PanelCommands : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    Open();
    root = work.string();
    testdicom::MrImage first;  // DOE^JOHN, study 1.2.3.4, series 12
    // Copying `first` keeps its patient and study, so series 13 lands under the same study item as
    // series 12.
    testdicom::MrImage second = first;
    second.seriesUid = "1.2.3.4.6";
    second.seriesNumber = 13;
    second.seriesDescription = "Func";
    // Keeps the default series number and description, so this series has the same input label as
    // DOE^JOHN's series 12; only its subject and study tell them apart.
    testdicom::MrImage other;
    other.patientName = "ROE^RICHARD";
    other.studyUid = "5.6.7";
    other.studyId = "88";
    other.seriesUid = "5.6.7.1";
    std::vector<std::string> paths = WriteSeries(dir.Path() / "a", first, 2);
    for (const auto& more : {WriteSeries(dir.Path() / "b", second, 1), WriteSeries(dir.Path() / "c", other, 1)})
      paths.insert(paths.end(), more.begin(), more.end());
    // The macro answers the file dialog with these paths and fails the test if no dialog appears.
    wxTEST_DIALOG(panel->OnAddFiles(none), ChooseFiles(paths));
    // Drops what loading logged, so that a test's log.Errors() holds only messages from its own
    // steps.
    log.Clear();
  }
  std::vector<std::string> SeriesUids() const {
    std::vector<std::string> uids;
    // Going through c_str() cuts the UID at its first NUL. DICOM pads a UID of odd length with
    // one, and "1.2.3.4.6" has nine characters, so a padded value would not equal the literals in
    // the tests.
    for (const std::string& uid : panel->GetConverter()->GetSeriesList()) uids.push_back(uid.c_str());
    return uids;
  }
  // Returns the first match from the top of the tree, so a label that both subjects share gives
  // DOE^JOHN's item, which was added first.
  wxTreeItemId InputItem(const std::string& label) { return FindItem(Input(), label); }
  wxTreeItemId OutputItem(const std::string& label) { return FindItem(Output(), label); }

  // The handlers are called directly and need an event argument; this empty one serves them all.
  wxCommandEvent none;
  std::string root;
};

TEST_F(PanelCommands, RemoveWithoutASeriesSelectedRemovesNothing) {
  const size_t items = Input().GetCount() + Output().GetCount();
  panel->OnRemove(none);  // nothing selected
  Input().SelectItem(InputRoot());
  panel->OnRemove(none);
  EXPECT_TRUE(log.Errors().empty());

  wxTreeItemIdValue cookie;
  // The first child of a series item stands for one of its images. That is too little to remove,
  // and unlike the two cases above it is answered with an error message.
  Input().SelectItem(Input().GetFirstChild(InputItem("Series 12     20240103     Head"), cookie));
  panel->OnRemove(none);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Sorry, you'll have to remove the whole series."});
  EXPECT_EQ(Input().GetCount() + Output().GetCount(), items);
  EXPECT_EQ(SeriesUids().size(), 3u);
}

// Removes series one by one and checks that a parent item stays as long as it has another child:
// the study survives the loss of series 12, but losing series 13 takes both study and subject away
// in both trees.
TEST_F(PanelCommands, RemovingTheLastSeriesOfASubjectRemovesItsStudyAndSubject) {
  Input().SelectItem(InputItem("Series 12     20240103     Head"));
  panel->OnRemove(none);
  EXPECT_EQ(SeriesUids(), (std::vector<std::string>{"1.2.3.4.6", "5.6.7.1"}));
  EXPECT_EQ(ChildLabels(Input(), InputItem("Study 4711     20240102     Brain")),
            std::vector<std::string>{"Series 13     20240103     Func"});
  EXPECT_EQ(ChildLabels(Output(), OutputItem("DOE^JOHN")), std::vector<std::string>{"4711_13"});

  Input().SelectItem(InputItem("Series 12     20240103     Head"));  // gone: nothing selected
  Input().SelectItem(InputItem("Series 13     20240103     Func"));
  panel->OnRemove(none);
  EXPECT_EQ(ChildLabels(Input(), InputRoot()), std::vector<std::string>{"Subject name: ROE^RICHARD"});
  EXPECT_EQ(ChildLabels(Output(), OutputRoot()), std::vector<std::string>{"ROE^RICHARD"});
  EXPECT_EQ(SeriesUids(), std::vector<std::string>{"5.6.7.1"});

  // Removing a subject takes its series along, here the last one in the session.
  Input().SelectItem(InputItem("Subject name: ROE^RICHARD"));
  panel->OnRemove(none);
  EXPECT_TRUE(ChildLabels(Input(), InputRoot()).empty());
  EXPECT_TRUE(ChildLabels(Output(), OutputRoot()).empty());
  EXPECT_EQ(Input().GetItemText(InputRoot()), "Dicom series");
  // The trees' own `items` must shrink together with the visible nodes, or entries for removed
  // series would stay behind.
  EXPECT_TRUE(Input().items.empty());
  EXPECT_TRUE(Output().items.empty());
}

// The subject goes too, since this was its only study.
TEST_F(PanelCommands, RemovingAStudyRemovesAllItsSeries) {
  Input().SelectItem(InputItem("Study 4711     20240102     Brain"));
  panel->OnRemove(none);
  EXPECT_EQ(SeriesUids(), std::vector<std::string>{"5.6.7.1"});
  EXPECT_EQ(ChildLabels(Input(), InputRoot()), std::vector<std::string>{"Subject name: ROE^RICHARD"});
  EXPECT_EQ(ChildLabels(Output(), OutputRoot()), std::vector<std::string>{"ROE^RICHARD"});
}

// A directory label edited in place is a directory name: what would lead elsewhere is
// replaced at once, in the tree and in what is written.
TEST_F(PanelCommands, AnEditedDirectoryLabelStaysInsideTheOutputRoot) {
  // The output root lies one level below the temporary folder on purpose. From out/DOE^JOHN,
  // "../../escaped" would lead to "escaped" beside "out", which the search below still covers, so
  // an escaping file would show up in the list.
  const std::string outputRoot = (dir.Path() / "out").string();
  Output().SetItemText(OutputRoot(), outputRoot);
  const wxTreeItemId series = OutputItem("4711_12");
  ASSERT_TRUE(series.IsOk());
  const struct {
    const char* typed;
    const char* shown;
  } edits[] = {{"epi run", "epi run"}, {"epi run/x", "epi run_x"}, {"../../escaped", ".._.._escaped"}};
  for (const auto& edit : edits) {
    // Sends the event that ends an in-place edit straight to the panel, so no editor has to be
    // open.
    wxTreeEvent end(wxEVT_TREE_END_LABEL_EDIT, &Output(), series);
    end.SetLabel(edit.typed);
    panel->GetEventHandler()->ProcessEvent(end);
    // The control applies the typed text unless the event was vetoed. For "epi run/x" the handler
    // must therefore set "epi run_x" itself and veto, or the typed text would overwrite it.
    if (end.IsAllowed()) Output().SetItemText(series, edit.typed);  // what the control does then
    EXPECT_EQ(Output().GetItemText(series), edit.shown) << edit.typed;
  }
  panel->OnConvertAll(none);
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
    // Counting headers alone gives one entry per series; the .img files beside them are passed
    // over.
    if (entry.is_regular_file() && entry.path().extension() == ".hdr") written.push_back(entry.path().string());
  }
  // Directory iteration has no fixed order. After sorting, ".._.._escaped" comes before "4711_13"
  // because "." sorts before the digits.
  std::sort(written.begin(), written.end());
  // Only the directory takes the edited label, here the last of the three edits; the file name
  // keeps its original base name.
  EXPECT_EQ(written, (std::vector<std::string>{outputRoot + "/DOE^JOHN/.._.._escaped/DOE^JOHN_4711_12.hdr",
                                               outputRoot + "/DOE^JOHN/4711_13/DOE^JOHN_4711_13.hdr",
                                               outputRoot + "/ROE^RICHARD/88_12/ROE^RICHARD_88_12.hdr"}));
}

// An edited label goes into the plans of the series it holds at once: a subject's into each
// of its series, a series' into its own.
TEST_F(PanelCommands, AnEditedDirectoryLabelGoesIntoThePlansOfItsSeries) {
  // Unlike the test above, this one never applies the typed text itself, so the plans can only
  // change through the panel's handler.
  auto edit = [&](const std::string& label, const char* typed) {
    wxTreeEvent end(wxEVT_TREE_END_LABEL_EDIT, &Output(), OutputItem(label));
    end.SetLabel(typed);
    panel->GetEventHandler()->ProcessEvent(end);
  };
  zel::Converter& converter = *panel->GetConverter();
  // Takes a position in the converter's series list: 0 and 1 are DOE^JOHN's series 12 and 13, 2 is
  // ROE^RICHARD's. The result joins the planned subject and series directories.
  auto folder = [&](size_t series) {
    const zel::OutputDirectory directory = converter.GetOutputFolder(converter.GetSeriesList().at(series));
    return directory.subject + "/" + directory.series;
  };
  edit("DOE^JOHN", "subject a/b");
  edit("4711_13", "functional");
  // Series 12 was not edited itself, yet its plan has the new subject name, with the slash
  // replaced; its own directory name is unchanged.
  EXPECT_EQ(folder(0), "subject a_b/4711_12");
  EXPECT_EQ(folder(1), "subject a_b/functional");
  EXPECT_EQ(folder(2), "ROE^RICHARD/88_12");
}

TEST_F(PanelCommands, NewSessionEmptiesBothTreesAndKeepsTheSettings) {
  Output().SetItemText(OutputRoot(), "/data/out");
  panel->SetSeparateDirectories(false);
  panel->GetFormatChoice()->SetSelection(ChoiceEntry("bv"));
  // SetSelection sends no event, so the handler has to be called by hand after it.
  panel->OnFormatChange(none);
  // Kept only to compare addresses; it must not be dereferenced once the new session has started.
  zel::Converter* before = panel->GetConverter();
  panel->OnNewSession(none);

  EXPECT_NE(panel->GetConverter(), before);
  EXPECT_TRUE(SeriesUids().empty());
  // The one item left in each tree is its root.
  EXPECT_EQ(Input().GetCount(), 1u);
  EXPECT_EQ(Output().GetCount(), 1u);
  EXPECT_TRUE(Input().items.empty() && Output().items.empty());
  EXPECT_EQ(Output().GetItemText(OutputRoot()), "/data/out");
  EXPECT_EQ(panel->GetFormatKey(), "bv");
  EXPECT_FALSE(panel->GetSeparateDirectories());
  EXPECT_FALSE(Output().separateDirectories);
  EXPECT_EQ(Output().GetItemTextColour(OutputRoot()), Output().GetForegroundColour());
}

TEST_F(PanelCommands, OnlyADifferentFormatRebuildsTheOutputTree) {
  wxTreeItemId series = OutputItem("4711_12");
  // The edited label and the grey root serve as markers: a rebuild would replace both, so their
  // survival shows that choosing the format already in use left the tree alone.
  Output().SetItemText(series, "edited");
  Output().SetItemTextColour(OutputRoot(), *wxLIGHT_GREY);

  panel->GetFormatChoice()->SetSelection(ChoiceEntry("spm"));  // the format in use
  panel->OnFormatChange(none);
  EXPECT_EQ(OutputItem("edited"), series);
  EXPECT_EQ(Output().GetItemTextColour(OutputRoot()), *wxLIGHT_GREY);

  panel->GetFormatChoice()->SetSelection(ChoiceEntry("meta"));
  panel->OnFormatChange(none);
  EXPECT_EQ(panel->GetFormatKey(), "meta");
  // The rebuild makes the labels anew from the series, so the hand-edited name is lost while the
  // three series stay loaded.
  EXPECT_FALSE(OutputItem("edited").IsOk());
  EXPECT_TRUE(OutputItem("4711_12").IsOk());
  EXPECT_EQ(SeriesUids().size(), 3u);
  EXPECT_EQ(Output().GetItemTextColour(OutputRoot()), Output().GetForegroundColour());
}

TEST_F(PanelCommands, SeparateDirectoriesOffAndOnAgain) {
  // The test clears and rebuilds the tree after changing the setting, so that the items are laid
  // out anew under it.
  panel->SetSeparateDirectories(false);
  Output().Clear();
  panel->RebuildOutputTree();
  EXPECT_EQ(ChildLabels(Output(), OutputRoot()),
            (std::vector<std::string>{"DOE^JOHN_4711_12.hdr", "DOE^JOHN_4711_12.img",
                                      "DOE^JOHN_4711_13.hdr", "DOE^JOHN_4711_13.img",
                                      "ROE^RICHARD_88_12.hdr", "ROE^RICHARD_88_12.img"}));
  // A job pairs a series with its target directory, which ends in a slash. Without separate
  // directories, the three series share the root.
  for (const auto& job : Output().GetJobs(*panel->GetConverter())) EXPECT_EQ(job.second, root + "/");

  panel->SetSeparateDirectories(true);
  Output().Clear();
  panel->RebuildOutputTree();
  EXPECT_EQ(ChildLabels(Output(), OutputRoot()), (std::vector<std::string>{"DOE^JOHN", "ROE^RICHARD"}));
  std::vector<std::string> directories;
  for (const auto& job : Output().GetJobs(*panel->GetConverter())) directories.push_back(job.second);
  EXPECT_EQ(directories, (std::vector<std::string>{root + "/DOE^JOHN/4711_12/",
                                                   root + "/DOE^JOHN/4711_13/",
                                                   root + "/ROE^RICHARD/88_12/"}));
}

TEST_F(PanelCommands, RenamingAFileItemStoresAFileSafeName) {
  Output().SelectItem(OutputItem("DOE^JOHN_4711_12.img"));
  EnterText::Seen seen;
  // Both the space and the slash become underscores, so "a b/c" gives "a_b_c". Directory labels
  // are treated differently: they keep their spaces.
  wxTEST_DIALOG(panel->OnRename(none), EnterText("a b/c", &seen));
  EXPECT_EQ(seen.caption, "Rename output files");
  EXPECT_EQ(seen.prompt, "Please enter new name");
  EXPECT_EQ(seen.preset, "DOE^JOHN_4711_12");
  // The .hdr and .img share one base name, so renaming through either item changes both; the
  // preset shown to the user has no extension for the same reason.
  EXPECT_EQ(ChildLabels(Output(), OutputItem("4711_12")),
            (std::vector<std::string>{"a_b_c.hdr", "a_b_c.img"}));
  EXPECT_EQ(Output().GetItemBaseName(OutputItem("a_b_c.hdr")), "a_b_c");
  EXPECT_EQ(ChildLabels(Output(), OutputItem("4711_13")),
            (std::vector<std::string>{"DOE^JOHN_4711_13.hdr", "DOE^JOHN_4711_13.img"}));
}

TEST_F(PanelCommands, RenameWithoutAFittingSelectionDoesNothing) {
  panel->OnRename(none);  // nothing selected: no dialog (the guard would fail the test)
  Output().SelectItem(OutputRoot());
  panel->OnRename(none);
  EXPECT_EQ(Output().GetEditControl(), nullptr);
}

TEST_F(PanelCommands, DirectoryItemsAreRenamedInPlaceAndTheJobsFollow) {
  wxTreeItemId series = OutputItem("4711_12");
  Output().SelectItem(series);
  panel->OnRename(none);
  wxTextCtrl* editor = Output().GetEditControl();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetValue(), "4711_12");
  editor->SetValue("run one");
  // The second argument says whether to discard the edit: false commits the text, true cancels it
  // as further down.
  Output().EndEditLabel(series, false);

  EXPECT_EQ(Output().GetItemText(series), "run one");
  EXPECT_EQ(panel->GetPathLabel()->GetLabel(), root + "/DOE^JOHN/run one");
  // The jobs must use the edited label too, or the files would go to a directory other than the
  // one shown.
  EXPECT_EQ(Output().GetJobs(*panel->GetConverter()).at(panel->GetConverter()->GetSeriesList().at(0)),
            root + "/DOE^JOHN/run one/");

  // A cancelled edit changes neither the label nor the path shown.
  panel->OnRename(none);
  ASSERT_NE(Output().GetEditControl(), nullptr);
  Output().GetEditControl()->SetValue("discarded");
  Output().EndEditLabel(series, true);
  EXPECT_EQ(Output().GetItemText(series), "run one");
  EXPECT_EQ(panel->GetPathLabel()->GetLabel(), root + "/DOE^JOHN/run one");
}

TEST_F(PanelCommands, TheRootAndFileItemsCannotBeEditedInPlace) {
  // The output root's label is its path, so looking up `root` finds the root item.
  for (const std::string& label : {root, std::string("DOE^JOHN_4711_12.hdr")}) {
    wxTreeItemId item = OutputItem(label);
    ASSERT_TRUE(item.IsOk());
    // EditLabel returns null when the start of the edit is vetoed.
    EXPECT_EQ(Output().EditLabel(item), nullptr) << label;
  }
  EXPECT_NE(Output().EditLabel(OutputItem("DOE^JOHN")), nullptr);
  // Cancels the editor just opened, so that none is left open when the window is destroyed.
  Output().EndEditLabel(OutputItem("DOE^JOHN"), true);
}

TEST_F(PanelCommands, ThePathLabelShowsWhereTheSelectedItemGoes) {
  // With nothing selected, the label falls back to the output root.
  EXPECT_EQ(panel->GetPathLabel()->GetLabel(), root);
  Output().SelectItem(OutputItem("DOE^JOHN_4711_13.hdr"));
  EXPECT_EQ(panel->GetPathLabel()->GetLabel(), root + "/DOE^JOHN/4711_13/DOE^JOHN_4711_13.hdr");
  Output().SelectItem(OutputItem("ROE^RICHARD"));
  EXPECT_EQ(panel->GetPathLabel()->GetLabel(), root + "/ROE^RICHARD");
  Output().SelectItem(OutputRoot());
  EXPECT_EQ(panel->GetPathLabel()->GetLabel(), root);
}

TEST_F(PanelCommands, DirectoryChangesTheOutputRoot) {
  Output().SelectItem(OutputItem("4711_12"));
  wxString message;
  wxTEST_DIALOG(panel->OnDirectory(none), ChooseDirectory("/data/new", &message));
  EXPECT_EQ(message, "Select a directory for converted files");
  EXPECT_EQ(Output().GetItemText(OutputRoot()), "/data/new");
  // The selection is unchanged, so its path must be composed again from the new root.
  EXPECT_EQ(panel->GetPathLabel()->GetLabel(), "/data/new/DOE^JOHN/4711_12");

  // Cancelling the directory dialog must leave the root as it was.
  wxTEST_DIALOG(panel->OnDirectory(none), wxExpectAny(wxID_CANCEL));
  EXPECT_EQ(Output().GetItemText(OutputRoot()), "/data/new");
  // The path label shows an "&" as it stands, not as a mnemonic.
  wxTEST_DIALOG(panel->OnDirectory(none), ChooseDirectory("/data/R&D"));
  EXPECT_EQ(panel->GetPathLabel()->GetLabelText(), "/data/R&D/DOE^JOHN/4711_12");
}

TEST_F(PanelCommands, AtMostOneTreeHasASelection) {
  Output().SelectItem(OutputItem("DOE^JOHN"));
  Input().SelectItem(InputItem("Subject name: DOE^JOHN"));
  // Selecting in one tree clears the other, so a command such as Remove or Rename has a single
  // item to refer to.
  EXPECT_FALSE(Output().GetSelection().IsOk());
  Output().SelectItem(OutputItem("DOE^JOHN"));
  EXPECT_FALSE(Input().GetSelection().IsOk());
  EXPECT_EQ(Output().GetSelectedType(), 1);
}

}  // namespace
}  // namespace guitest
