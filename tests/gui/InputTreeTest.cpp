// The input tree: subject, study, series and file items, their labels, and how series
// of the same study or the same patient name come together.
#include <wx/app.h>

#include "PanelFixture.h"
#include "gui/DicomTreeCtrl.h"
#include "convert/Converter.h"
#include "series/SeriesFiles.h"

namespace guitest {
namespace {

// Tests feed files through the converter first and the trees second, so an item's series key is
// the UID the converter reports. AbsentElementsGiveTheReplacementTexts is the exception: it calls
// AddSeries on the input tree itself.
class InputTree : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    Open();
  }
  // Adds the files to the converter and hands every series to the trees, as the panel does.
  void Add(const std::vector<std::string>& paths) {
    // All files go in before the series list is read, so each series reaches the trees with every
    // file of this call that the converter took.
    for (const std::string& path : paths) panel->GetConverter()->AddFile(path.c_str(), false);
    // The list also holds series from earlier Add calls, so those are handed over again. Tests
    // with several Adds thus rely on a repeated series updating its item and not gaining a second
    // one.
    for (const std::string& uid : panel->GetConverter()->GetSeriesList()) panel->AddSeriesToTrees(uid);
  }
};

TEST_F(InputTree, LabelsTheFourLevelsFromTheFirstFile) {
  testdicom::MrImage image;
  SeriesText text;
  text.seriesNumber = "007";
  Add(WriteSeries(dir.Path() / "in", image, 2, "img", ".dcm", text));

  wxTreeItemId subject = FindItem(Input(), "Subject name: DOE^JOHN");
  ASSERT_TRUE(subject.IsOk());
  EXPECT_EQ(ChildLabels(Input(), subject),
            std::vector<std::string>{"Study 4711     20240102     Brain"});
  wxTreeItemId study = FindItem(Input(), "Study 4711     20240102     Brain");
  EXPECT_EQ(ChildLabels(Input(), study),
            std::vector<std::string>{"Series 7     20240103     Head"});
  wxTreeItemId series = FindItem(Input(), "Series 7     20240103     Head");
  EXPECT_EQ(ChildLabels(Input(), series),
            (std::vector<std::string>{(dir.Path() / "in/img1.dcm").string(),
                                      (dir.Path() / "in/img2.dcm").string()}));

  EXPECT_EQ(Input().GetItemType(subject), 1);
  // The key is the bare name; "Subject name: " belongs to the label alone.
  EXPECT_EQ(Input().GetItemKey(subject), "DOE^JOHN");
  EXPECT_EQ(Input().GetItemType(study), 2);
  // UIDs keep the NUL that pads them to even length.
  EXPECT_EQ(Input().GetItemKey(study), image.studyUid + '\0');
  EXPECT_EQ(Input().GetItemType(series), 3);
  // The series key is the converter's own UID, which lets an item lead back to its series.
  EXPECT_EQ(Input().GetItemKey(series), panel->GetConverter()->GetSeriesList().at(0));
  // wxTreeCtrl keeps its place among the children in the cookie, and GetFirstChild demands one
  // even where only the first child is wanted.
  wxTreeItemIdValue cookie;
  wxTreeItemId file = Input().GetFirstChild(series, cookie);
  EXPECT_EQ(Input().GetItemType(file), 4);
  EXPECT_EQ(Input().GetItemImage(file), zelTreeCtrl::documentImage);
  EXPECT_EQ(Input().GetItemImage(series), zelTreeCtrl::closedFolderImage);
  EXPECT_EQ(Input().GetItemImage(series, wxTreeItemIcon_Expanded), zelTreeCtrl::openFolderImage);
  // Subject, study and series are indexed by key; file items are not.
  EXPECT_EQ(Input().items.size(), 3u);
}

TEST_F(InputTree, SeriesNumbersAreShownInDecimalWithoutPadding) {
  // "0012" is the telling case: read as octal it would show 10, while "007" gives 7 in either
  // base.
  const struct {
    std::string stored, shown;
  } cases[] = {{"007", "7"}, {"0012", "12"}, {" 3", "3"}, {"12", "12"}};
  int n = 0;
  for (const auto& c : cases) {
    testdicom::MrImage image;
    // Each case gets its own UID and folder. With one UID the later cases would only add files to
    // the first series item, whose label would not show their numbers.
    image.seriesUid = "1.2.3.4.5." + std::to_string(++n);
    SeriesText text;
    text.seriesNumber = c.stored;
    Add(WriteSeries(dir.Path() / ("in" + std::to_string(n)), image, 1, "img", ".dcm", text));
    EXPECT_TRUE(FindItem(Input(), "Series " + c.shown + "     20240103     Head").IsOk())
        << "stored " << c.stored;
  }
}

TEST_F(InputTree, AbsentElementsGiveTheReplacementTexts) {
  // A first file the reader refuses answers no lookup: every level takes its replacement.
  testdicom::MrImage image;
  testdicom::DataSet data = testdicom::MakeMrImage(image);
  // Only the series UID is taken out. The patient name is still in the file, so "no name" below
  // comes from the refused file and not from a missing name.
  data.Remove(0x0020, 0x000E);
  std::string path = dir.File("no-series-uid.dcm");
  testdicom::WriteFile(path, data);
  zel::SeriesFiles files;
  files.files[path] = zel::VolumeId();
  Input().AddSeries("1.2.3.4.5", files);

  EXPECT_EQ(ChildLabels(Input(), InputRoot()), std::vector<std::string>{"Subject name: no name"});
  wxTreeItemId subject = FindItem(Input(), "Subject name: no name");
  // The label is "Study ", the id, five spaces, the date, five spaces and the description. With
  // all three empty, eleven spaces follow the word.
  EXPECT_EQ(ChildLabels(Input(), subject), std::vector<std::string>{"Study      "
                                                                    "     "});
  wxTreeItemId series = FindItem(Input(), "Series 0          ");
  ASSERT_TRUE(series.IsOk());
  // The key comes from the UID passed to AddSeries, so it holds although the file has none.
  EXPECT_EQ(Input().GetItemKey(series), "1.2.3.4.5");
  EXPECT_TRUE(Input().items.count("no name"));
  // An empty study id shows nothing in the label, but the index still needs a key and uses this
  // text.
  EXPECT_TRUE(Input().items.count("no study id"));
}

// Unlike the refused file above, this one has to pass the converter: if it did not, no series
// would reach the tree and the root would have no subject.
TEST_F(InputTree, AMissingPatientNameGoesUnderNoName) {
  testdicom::MrImage image;
  testdicom::DataSet data = MakeImage(image);
  data.Remove(0x0010, 0x0010);
  std::string path = dir.File("anonymous.dcm");
  testdicom::WriteFile(path, data);
  Add({path});
  EXPECT_EQ(ChildLabels(Input(), InputRoot()), std::vector<std::string>{"Subject name: no name"});
}

TEST_F(InputTree, NamesInLatin1AreShownAsLatin1) {
  testdicom::MrImage image;
  // A hex escape takes in every hex digit that follows. It ends here because l and r are not hex
  // digits; a name with a to f after the escape would need a split literal.
  image.patientName = "M\xFCller^J\xFCrgen";  // ISO 8859-1, as older scanners write it
  Add(WriteSeries(dir.Path() / "in", image, 1));
  // The single byte FC is expected as its UTF-8 pair C3 BC.
  EXPECT_EQ(ChildLabels(Input(), InputRoot()),
            std::vector<std::string>{"Subject name: M\xC3\xBCller^J\xC3\xBCrgen"});
  EXPECT_EQ(ChildLabels(Output(), OutputRoot()), std::vector<std::string>{"M\xC3\xBCller^J\xC3\xBCrgen"});
}

TEST_F(InputTree, SeriesOfOneStudyShareTheStudyAndEqualNamesShareTheSubject) {
  testdicom::MrImage first;  // DOE^JOHN, study 1.2.3.4
  testdicom::MrImage second = first;
  second.seriesUid = "1.2.3.4.6";
  second.seriesNumber = 13;
  second.seriesDescription = "Func";
  testdicom::MrImage namesake = first;  // another person of the same name
  // The new study UID is what separates the studies; the study id 99 only makes their labels
  // differ, so that a search by label finds the right one.
  namesake.studyUid = "9.8.7";
  namesake.seriesUid = "9.8.7.1";
  namesake.studyId = "99";
  Add(WriteSeries(dir.Path() / "a", first, 1));
  Add(WriteSeries(dir.Path() / "b", second, 1));
  Add(WriteSeries(dir.Path() / "c", namesake, 1));

  EXPECT_EQ(ChildLabels(Input(), InputRoot()), std::vector<std::string>{"Subject name: DOE^JOHN"});
  wxTreeItemId subject = FindItem(Input(), "Subject name: DOE^JOHN");
  EXPECT_EQ(ChildLabels(Input(), subject),
            (std::vector<std::string>{"Study 4711     20240102     Brain",
                                      "Study 99     20240102     Brain"}));
  // The namesake's series must not appear here: its study UID differs although the subject is
  // shared.
  EXPECT_EQ(ChildLabels(Input(), FindItem(Input(), "Study 4711     20240102     Brain")),
            (std::vector<std::string>{"Series 12     20240103     Head",
                                      "Series 13     20240103     Func"}));
}

// The study UID outranks the patient name in placing a series: the new name gets a subject item,
// but the series joins the study already shown under the first name.
TEST_F(InputTree, ALaterSeriesOfAShownStudyStaysWithTheStudyUnderAnotherName) {
  testdicom::MrImage first;
  testdicom::MrImage renamed = first;
  renamed.seriesUid = "1.2.3.4.6";
  renamed.patientName = "DOE^JANE";
  Add(WriteSeries(dir.Path() / "a", first, 1));
  Add(WriteSeries(dir.Path() / "b", renamed, 1));

  EXPECT_EQ(ChildLabels(Input(), InputRoot()),
            (std::vector<std::string>{"Subject name: DOE^JOHN", "Subject name: DOE^JANE"}));
  // The second subject stays without children, so code that walks the tree has to cope with an
  // empty subject.
  EXPECT_TRUE(ChildLabels(Input(), FindItem(Input(), "Subject name: DOE^JANE")).empty());
  EXPECT_EQ(ChildLabels(Input(), FindItem(Input(), "Study 4711     20240102     Brain")).size(), 2u);
}

TEST_F(InputTree, MoreFilesRebuildTheFileListInPathOrderCollapsed) {
  testdicom::MrImage image;
  std::vector<std::string> later = WriteSeries(dir.Path() / "in", image, 3, "z");
  Add({later[2]});
  wxTreeItemId series = FindItem(Input(), "Series 12     20240103     Head");
  // Opened first, because the collapse checked below would prove nothing on an item that was never
  // open.
  Input().Expand(series);
  // Instance 10 would come last by instance number, while a.dcm comes first by path, so the
  // expected list tells the two orders apart.
  image.instance = 10;
  image.sopUid = "1.2.3.4.5.99";
  std::string early = (dir.Path() / "in/a.dcm").string();
  testdicom::WriteFile(early, MakeImage(image));
  Add({later[0], early, later[1]});

  // The item id taken before the second Add is still used here: the series item stays and only its
  // children are replaced.
  EXPECT_EQ(ChildLabels(Input(), series), (std::vector<std::string>{early, later[0], later[1], later[2]}));
  EXPECT_FALSE(Input().IsExpanded(series));
  EXPECT_EQ(Input().GetItemText(series), "Series 12     20240103     Head");
}

TEST_F(InputTree, CollectsTheSeriesAtOrBelowAnItem) {
  testdicom::MrImage first;
  testdicom::MrImage second = first;
  second.seriesUid = "1.2.3.4.6";
  Add(WriteSeries(dir.Path() / "a", first, 1));
  Add(WriteSeries(dir.Path() / "b", second, 1));
  wxTreeItemId subject = FindItem(Input(), "Subject name: DOE^JOHN");
  wxTreeItemId study = FindItem(Input(), "Study 4711     20240102     Brain");
  const std::vector<std::string> both = panel->GetConverter()->GetSeriesList();
  ASSERT_EQ(both.size(), 2u);
  // Both series have the number 12 and the same description, hence equal labels, so the item is
  // looked up by key.
  wxTreeItemId series = Input().items.at(both[1]);
  wxTreeItemIdValue cookie;
  wxTreeItemId file = Input().GetFirstChild(series, cookie);

  EXPECT_EQ(Input().CollectSeriesUids(subject), both);
  EXPECT_EQ(Input().CollectSeriesUids(study), both);
  EXPECT_EQ(Input().CollectSeriesUids(series), std::vector<std::string>{both[1]});
  EXPECT_TRUE(Input().CollectSeriesUids(file).empty());
  // The root lies above every series and still yields none, so it cannot serve to collect them
  // all.
  EXPECT_TRUE(Input().CollectSeriesUids(InputRoot()).empty());
}

}  // namespace
}  // namespace guitest
