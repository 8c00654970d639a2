// The output tree: the files of every series under the directories they go to, with and
// without a directory per series, and the jobs read back from the labels.
#include "PanelFixture.h"
#include "gui/zelTreeItemData.h"
#include "convert/Converter.h"

namespace guitest {
namespace {

// Runs the tree inside a real panel. Files go into the converter, the series go from there into
// the trees, and Jobs() reads the target directories back from the tree's labels.
class OutputTree : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    Open();
    // The output root's label is expected to be this directory, so expected job paths are built
    // from it.
    root = work.string();
  }
  // Adds the files and hands every series to the trees, as the panel does after adding.
  void Add(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) panel->GetConverter()->AddFile(path.c_str(), false);
    // Hands over every series the converter knows, not only the new ones. A second Add() therefore
    // also adds the earlier series again, which several tests rely on.
    for (const std::string& uid : Uids()) panel->AddSeriesToTrees(uid);
  }
  // The UIDs come as the converter keeps them, including a NUL pad on odd lengths: "1.2.3.4.5" has
  // nine characters and becomes ten. Tests pass these values back instead of writing such a UID as
  // a literal.
  std::vector<std::string> Uids() const { return panel->GetConverter()->GetSeriesList(); }
  // The jobs with the UIDs cut at their NUL pad, for readable comparisons.
  std::map<std::string, std::string> Jobs() const {
    std::map<std::string, std::string> jobs;
    // c_str() ends the key at the first NUL, which drops the pad.
    for (const auto& job : Output().GetJobs(*panel->GetConverter())) jobs[job.first.c_str()] = job.second;
    return jobs;
  }
  std::string root;
};

TEST_F(OutputTree, ShowsEachSeriesUnderItsSubjectAndSeriesDirectory) {
  testdicom::MrImage image;
  Add(WriteSeries(dir.Path() / "in", image, 2));
  EXPECT_EQ(Output().GetItemText(OutputRoot()), root);
  EXPECT_EQ(ChildLabels(Output(), OutputRoot()), std::vector<std::string>{"DOE^JOHN"});
  wxTreeItemId subject = FindItem(Output(), "DOE^JOHN");
  EXPECT_EQ(ChildLabels(Output(), subject), std::vector<std::string>{"4711_12"});
  wxTreeItemId series = FindItem(Output(), "4711_12");
  EXPECT_EQ(ChildLabels(Output(), series),
            (std::vector<std::string>{"DOE^JOHN_4711_12.hdr", "DOE^JOHN_4711_12.img"}));
  EXPECT_TRUE(Output().IsExpanded(OutputRoot()));

  const std::string uid = Uids().at(0);
  // Item types seen here are 1 for a subject, 3 for a series and 4 for a file. The subject's key
  // is the patient name, while the series' key is its UID with the pad.
  EXPECT_EQ(Output().GetItemType(subject), 1);
  EXPECT_EQ(Output().GetItemKey(subject), "DOE^JOHN");
  EXPECT_EQ(Output().GetItemType(series), 3);
  EXPECT_EQ(Output().GetItemKey(series), uid);
  wxTreeItemId img = FindItem(Output(), "DOE^JOHN_4711_12.img");
  EXPECT_EQ(Output().GetItemType(img), 4);
  EXPECT_EQ(Output().GetItemImage(img), zelTreeCtrl::documentImage);
  EXPECT_EQ(Output().GetData(img)->seriesUid, uid);
  EXPECT_EQ(Output().GetItemBaseName(img), "DOE^JOHN_4711_12");
  // The subject, the series and two files make four; the root is not counted.
  EXPECT_EQ(Output().items.size(), 4u);

  EXPECT_EQ(Jobs(), (std::map<std::string, std::string>{
                        {"1.2.3.4.5", root + "/DOE^JOHN/4711_12/"}}));
}

TEST_F(OutputTree, WithoutSeparateDirectoriesEveryFileGoesIntoTheRoot) {
  testdicom::MrImage first;
  testdicom::MrImage second = first;
  second.seriesUid = "1.2.3.4.6";
  second.seriesNumber = 13;
  // Switched off before any series is added, so the flat layout comes from adding and not from a
  // rebuild.
  panel->SetSeparateDirectories(false);
  EXPECT_FALSE(Output().separateDirectories);
  Add(WriteSeries(dir.Path() / "a", first, 1));
  Add(WriteSeries(dir.Path() / "b", second, 1));

  EXPECT_EQ(ChildLabels(Output(), OutputRoot()),
            (std::vector<std::string>{"DOE^JOHN_4711_12.hdr", "DOE^JOHN_4711_12.img",
                                      "DOE^JOHN_4711_13.hdr", "DOE^JOHN_4711_13.img"}));
  EXPECT_EQ(Jobs(), (std::map<std::string, std::string>{{"1.2.3.4.5", root + "/"},
                                                        {"1.2.3.4.6", root + "/"}}));

  // Both series have the root as parent, so removal has to go by the series an item belongs to and
  // not by its parent.
  Output().RemoveSeriesItems(Uids().at(0));
  EXPECT_EQ(ChildLabels(Output(), OutputRoot()),
            (std::vector<std::string>{"DOE^JOHN_4711_13.hdr", "DOE^JOHN_4711_13.img"}));
  EXPECT_EQ(Output().items.size(), 2u);
}

TEST_F(OutputTree, NamesakesShareTheSubjectUntilTheLastSeriesGoes) {
  testdicom::MrImage first;
  testdicom::MrImage namesake = first;
  namesake.studyUid = "9.8.7";
  namesake.seriesUid = "9.8.7.1";
  namesake.studyId = "99";
  Add(WriteSeries(dir.Path() / "a", first, 1));
  Add(WriteSeries(dir.Path() / "b", namesake, 1));
  // This id is used again after the first removal, which is valid only because the subject item
  // stays for the second series.
  wxTreeItemId subject = FindItem(Output(), "DOE^JOHN");
  EXPECT_EQ(ChildLabels(Output(), subject), (std::vector<std::string>{"4711_12", "99_12"}));

  Output().RemoveSeriesItems(Uids().at(0));
  EXPECT_EQ(ChildLabels(Output(), subject), std::vector<std::string>{"99_12"});
  // Removing items from the tree leaves the converter's list alone, so the second series is still
  // at index 1. With it the subject goes too.
  Output().RemoveSeriesItems(Uids().at(1));
  EXPECT_TRUE(ChildLabels(Output(), OutputRoot()).empty());
  EXPECT_TRUE(Output().items.empty());
}

TEST_F(OutputTree, AddingASeriesAgainRebuildsOnlyItsFilesAndKeepsItExpanded) {
  testdicom::MrImage image;
  std::vector<std::string> paths = WriteSeries(dir.Path() / "in", image, 1);
  Add(paths);
  wxTreeItemId series = FindItem(Output(), "4711_12");
  // The changed label and the expansion act as marks: an item created anew would have the default
  // label and be collapsed.
  Output().SetItemText(series, "edited");
  Output().Expand(series);
  image.acquisition = 2;
  image.position[2] = 1;  // the same slice again
  // The image gets its own SOP UID and acquisition number, so one slice position now holds two
  // images.
  image.sopUid = "1.2.3.4.5.2.1";
  std::string second = (dir.Path() / "in/second.dcm").string();
  testdicom::WriteFile(second, MakeImage(image));
  Add({second});

  // Comparing the ids shows that the series item itself was kept, edited label included.
  EXPECT_EQ(FindItem(Output(), "edited"), series);
  EXPECT_TRUE(Output().IsExpanded(series));
  EXPECT_EQ(ChildLabels(Output(), series),
            (std::vector<std::string>{"DOE^JOHN_4711_12_1.hdr", "DOE^JOHN_4711_12_1.img",
                                      "DOE^JOHN_4711_12_2.hdr", "DOE^JOHN_4711_12_2.img"}));
  // One subject, one series and four files; the two unnumbered files from before are gone.
  EXPECT_EQ(Output().items.size(), 6u);
}

TEST_F(OutputTree, ASeriesWhoseUidExtendsAnotherKeepsItsOwnItems) {
  // The eleventh file of "1.2.34" (index 10) and the series "1.2.3410" must not share a
  // key. Both UIDs have even length, so no NUL pad tells them apart.
  testdicom::MrImage shorter;
  shorter.seriesUid = "1.2.34";
  // Each volume yields an .hdr and an .img, so six volumes give twelve files with indices 0 to 11,
  // enough to reach index 10.
  for (int volume = 1; volume <= 6; ++volume) {
    shorter.acquisition = volume;
    shorter.instance = volume;
    testdicom::WriteFile(dir.File("a" + std::to_string(volume) + ".dcm"), MakeImage(shorter));
    // Adding inside the loop rebuilds the series' files after each volume.
    Add({dir.File("a" + std::to_string(volume) + ".dcm")});
  }
  testdicom::MrImage longer;
  longer.seriesUid = "1.2.3410";
  longer.seriesNumber = 30;
  Add(WriteSeries(dir.Path() / "b", longer, 1));
  Add({});  // handing every series to the trees once more

  std::map<std::string, std::string> jobs = Jobs();
  EXPECT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs["1.2.34"], root + "/DOE^JOHN/4711_12/");
  EXPECT_EQ(jobs["1.2.3410"], root + "/DOE^JOHN/4711_30/");
  EXPECT_EQ(ChildLabels(Output(), FindItem(Output(), "DOE^JOHN")),
            (std::vector<std::string>{"4711_12", "4711_30"}));
  EXPECT_EQ(ChildLabels(Output(), FindItem(Output(), "4711_12")).size(), 12u);

  // The shorter UID is a prefix of the longer one, so removal by prefix would take both series.
  // The plain literal works here because six characters need no pad.
  Output().RemoveSeriesItems("1.2.34");
  EXPECT_EQ(ChildLabels(Output(), FindItem(Output(), "4711_30")),
            (std::vector<std::string>{"DOE^JOHN_4711_30.hdr", "DOE^JOHN_4711_30.img"}));
}

TEST_F(OutputTree, DirectoryLabelsStayInsideTheRootAndTheJobsFollowEditedLabels) {
  testdicom::MrImage image;
  image.patientName = "Smith, J/K";
  image.studyId = "../x";
  Add(WriteSeries(dir.Path() / "in", image, 1));
  wxTreeItemId subject = FindItem(Output(), "Smith, J_K");
  ASSERT_TRUE(subject.IsOk());
  // Only the label has its slash replaced; the key keeps the name as it is in the image.
  EXPECT_EQ(Output().GetItemKey(subject), "Smith, J/K");
  wxTreeItemId series = FindItem(Output(), ".._x_12");
  ASSERT_TRUE(series.IsOk());

  // The root's label is taken as a whole path, so its slashes stay separators, unlike those in the
  // labels below it.
  Output().SetItemText(OutputRoot(), "/data/out");
  // Labels edited in place pass through the same rule as the default ones.
  const struct {
    // The label as typed into the series item.
    const char* edited;
    // The single path component expected from it. Slashes and line breaks become "_", so
    // "../../escaped" stays one name; a bare ".." would still mean the parent directory and is
    // replaced altogether.
    const char* directory;
  } edits[] = {{"run 1", "run 1"}, {"../../escaped", ".._.._escaped"}, {"epi run/x", "epi run_x"}, {"..", "_"},
               {"two\nlines", "two_lines"}};
  for (const auto& edit : edits) {
    Output().SetItemText(series, edit.edited);
    // GetJobs() reads the labels at each call, so the new text takes effect without adding the
    // series again.
    EXPECT_EQ(Jobs().at("1.2.3.4.5"), std::string("/data/out/Smith, J_K/") + edit.directory + "/") << edit.edited;
  }
}

}  // namespace
}  // namespace guitest
