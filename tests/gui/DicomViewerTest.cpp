// The DICOM header viewer: its rows, its search, its text file and its CSA windows.
#include <gtest/gtest.h>
#include <wx/fdrepdlg.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "Command.h"
#include "DicomWriter.h"
#include "FileWindowTest.h"
#include "MosaicImage.h"
#include "WindowTesting.h"
#include "gui/CSAViewer.h"
#include "gui/DicomViewer.h"

using testdicom::DataSet;
using windowtesting::ExpectMessage;

namespace {

// The helpers read the viewer from outside, through its list control. Tests get rows by tag with
// RowOf and pass the result on to Cells or GetItemText, so a row that may be missing has to be
// checked for -1 first.
class DicomViewerTest : public windowtesting::FileWindowTest<zel::DicomViewer> {
 protected:
  // Gives null when no window under the viewer has this name or the one found is not a wxListView.
  // The first test asserts that it is there.
  static wxListView* List(zel::DicomViewer* viewer) {
    return dynamic_cast<wxListView*>(wxWindow::FindWindowByName("listctrl", viewer));
  }
  // The cells come in column order: 0 tag, 1 description, 2 VR, 3 VL, 4 value. Tests below index
  // the result by these numbers.
  static std::vector<std::string> Cells(wxListView* list, long row) {
    std::vector<std::string> cells;
    for (int column = 0; column < 5; ++column)
      cells.push_back(list->GetItemText(row, column).utf8_string());
    return cells;
  }
  // Compares the whole tag cell, so the text must be spelled as the list shows it: four hex
  // digits, comma, blank, four lowercase hex digits. The first match wins, and -1 means no such
  // row, which tests also use to prove that an element is not listed.
  static long RowOf(wxListView* list, const std::string& tag) {
    for (long row = 0; row < list->GetItemCount(); ++row)
      if (list->GetItemText(row, 0) == tag) return row;
    return -1;
  }
};

TEST_F(DicomViewerTest, ListsEveryTopLevelElementInFiveColumns) {
  testdicom::MrImage image;
  image.rows = 2;
  image.columns = 3;
  DataSet dataSet = testdicom::MakeMrImage(image);
  DataSet item;
  // This item gives the sequence two nested elements. Were they listed too, the row count checked
  // below would be two higher than the number of top-level elements.
  item.Text(0x0008, 0x1150, "UI", "1.2.840.10008.5.1.4.1.1.4").Text(0x0008, 0x1155, "UI", "1.2.3.9");
  dataSet.Sequence(0x0008, 0x1140, {item});
  zel::DicomViewer* viewer = Open(dataSet, "series.42.dcm");
  wxListView* list = List(viewer);
  ASSERT_NE(list, nullptr);

  EXPECT_EQ(viewer->GetTitle(), "series.42.dcm");
  EXPECT_EQ(list->GetColumnCount(), 5);
  const char* const titles[] = {"Tag", "Description", "VR", "VL", "Value"};
  for (int column = 0; column < 5; ++column) {
    wxListItem header;
    header.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(column, header);
    EXPECT_EQ(header.GetText(), titles[column]);
  }
  EXPECT_EQ(Cells(list, RowOf(list, "(0028, 0010)")),
            (std::vector<std::string>{"(0028, 0010)", "IMAGE_ROWS", "US", "2", "2"}));
  // The length is 2 rows * 3 columns * 2 bytes = 12. Pixel data shows its length but leaves the
  // value cell empty.
  EXPECT_EQ(Cells(list, RowOf(list, "(7fe0, 0010)")),
            (std::vector<std::string>{"(7fe0, 0010)", "PIXEL_DATA", "OW", "12", ""}));
  // A sequence has no value text either, and its length cell reads -1.
  EXPECT_EQ(Cells(list, RowOf(list, "(0008, 1140)")),
            (std::vector<std::string>{"(0008, 1140)", "REFERENCED_IMAGE_SEQUENCE", "SQ", "-1", ""}));
  // The items of a sequence are not listed, and neither is the meta group.
  EXPECT_EQ(RowOf(list, "(0008, 1155)"), -1);
  EXPECT_EQ(RowOf(list, "(0002, 0010)"), -1);
  // Comparing the count with the data set's own elements catches both missing rows and extra ones,
  // which lookups of single tags would not.
  EXPECT_EQ(list->GetItemCount(), static_cast<int>(dataSet.Elements().size()));
  EXPECT_EQ(RowOf(list, "(0008, 0008)"), 0);
  // A UI value padded with a NUL shows without it.
  EXPECT_EQ(list->GetItemText(RowOf(list, "(0020, 000e)"), 4), "1.2.3.4.5");
}

// The name needs both the manufacturer and the version to fit: the second case changes just the
// version, the third just the manufacturer, and either change gives "unknown".
TEST_F(DicomViewerTest, DescribesPrivateElementsFromTheNumarisDictionaryOnlyInVa13fFiles) {
  struct Case {
    const char* manufacturer;
    const char* version;
    const char* description;
  };
  const Case cases[] = {
      {"SIEMENS", "VA13F", "NUMBER_OF_SLICES_CURRENT"},
      {"SIEMENS", "VA13B", "unknown"},
      {"ACME", "VA13F", "unknown"},
  };
  for (const Case& c : cases) {
    testdicom::MrImage image;
    image.manufacturer = c.manufacturer;
    image.softwareVersion = c.version;
    DataSet dataSet = testdicom::MakeMrImage(image);
    dataSet.Text(0x0021, 0x1341, "IS", "16");
    wxListView* list = List(Open(dataSet));
    const long row = RowOf(list, "(0021, 1341)");
    // Stops here if the element is missing, because -1 is no row to read cells from.
    ASSERT_GE(row, 0);
    EXPECT_EQ(list->GetItemText(row, 1), c.description) << c.manufacturer << " " << c.version;
    // The value is shown in all three cases; just the description depends on the dictionary.
    EXPECT_EQ(list->GetItemText(row, 4), "16");
  }
}

// Ten rows (0007,0010) .. (0007,0019) whose values the search tests choose, then the three
// identifiers every readable file has.
DataSet SearchFile(const std::vector<std::string>& values) {
  DataSet dataSet;
  // Group 0007 sorts before the identifiers' groups, so values[i] lands in row i and tests can use
  // the index as the row number. With five values these are rows 0 to 4.
  for (size_t i = 0; i < values.size(); ++i)
    dataSet.Text(0x0007, static_cast<uint16_t>(0x0010 + i), "LO", values[i]);
  // These rows follow the chosen values: after five values, (0008, 0018) is row 5, (0020, 000e)
  // row 6 and (0020, 0013) row 7.
  dataSet.Text(0x0008, 0x0018, "UI", "1.2.3.4.5.1")
      .Text(0x0020, 0x000E, "UI", "1.2.3.4.5")
      .Text(0x0020, 0x0013, "IS", "1");
  return dataSet;
}

// Sends the viewer the event a find dialog would send, so no dialog has to be open. ProcessEvent
// handles it before it returns, so a message box raised by the search appears inside this call and
// wxTEST_DIALOG can wrap it.
void Search(zel::DicomViewer* viewer, const wxString& text, bool next, bool down, bool matchCase = false,
            bool wholeWord = false) {
  // wxEVT_FIND is a new search, wxEVT_FIND_NEXT continues from the focused row; the tests below
  // show that the two start at different rows.
  wxFindDialogEvent event(next ? wxEVT_FIND_NEXT : wxEVT_FIND, wxID_ANY);
  event.SetFindString(text);
  // There is no flag for upwards: leaving out wxFR_DOWN means it.
  event.SetFlags((down ? wxFR_DOWN : 0) | (matchCase ? wxFR_MATCHCASE : 0) | (wholeWord ? wxFR_WHOLEWORD : 0));
  viewer->GetEventHandler()->ProcessEvent(event);
}

// Selection and focus are separate states of a list control. Tests check this as well as the
// focused row to see that a hit selects its row and drops the earlier selection.
std::vector<long> SelectedRows(wxListView* list) {
  std::vector<long> rows;
  for (long row = list->GetFirstSelected(); row != -1; row = list->GetNextSelected(row)) rows.push_back(row);
  return rows;
}

TEST_F(DicomViewerTest, SearchWithAndWithoutMatchCase) {
  zel::DicomViewer* viewer = Open(SearchFile({"a", "b"}));
  wxListView* list = List(viewer);
  const long seriesRow = RowOf(list, "(0020, 000e)");
  ASSERT_EQ(list->GetItemText(seriesRow, 1), "SERIES_INSTANCE_UID");

  // The lowercase text matches the end of SERIES_INSTANCE_UID. The row above it, SOP_INSTANCE, has
  // a UID as its value but not these letters, so it is passed over.
  Search(viewer, "uid", false, true);
  EXPECT_EQ(list->GetFocusedItem(), seriesRow);
  EXPECT_EQ(SelectedRows(list), std::vector<long>{seriesRow});

  // With match case the lowercase text fits no cell. The failed search reports this and leaves the
  // focus on the row found before.
  wxTEST_DIALOG(Search(viewer, "uid", false, true, true), ExpectMessage("uid not found", "Message"));
  EXPECT_EQ(list->GetFocusedItem(), seriesRow);
}

TEST_F(DicomViewerTest, WholeWordSearchLooksAtNamesAndValuesBetweenNonAlphanumerics) {
  // The five values are rows 0 to 4, so sopRow is 5 and seriesRow is 6. That order decides cases
  // where both would match: INSTANCE and the part 5 occur in both rows, and the upper one is
  // found.
  zel::DicomViewer* viewer = Open(SearchFile({"T1 MPRAGE", "MPRAGES", "x-ray", "PREFIXES then PREFIX", "x12"}));
  wxListView* list = List(viewer);
  const long sopRow = RowOf(list, "(0008, 0018)");
  const long seriesRow = RowOf(list, "(0020, 000e)");
  ASSERT_EQ(list->GetItemText(sopRow, 1), "SOP_INSTANCE");
  ASSERT_EQ(list->GetItemText(seriesRow, 1), "SERIES_INSTANCE_UID");
  // A hit needs a non-alphanumeric character or the end of the text on both sides. MPRAGE fits "T1
  // MPRAGE" in row 0, RAY fits "x-ray" after the hyphen, but X1 does not fit "x12" because a digit
  // follows. In row 3 the first PREFIX runs on into "ES", so the search must go on to the second
  // one in the same value.
  const struct {
    const char* text;
    bool matchCase;
    long row;  // -1: not found
  } cases[] = {
      // Bounded by underscores or the end in a name.
      {"UID", false, seriesRow},
      {"INSTANCE", false, sopRow},
      {"SERIES", false, seriesRow},
      {"uid", false, seriesRow},
      {"uid", true, -1},
      {"MPRAGE", false, 0},
      {"PRAGE", false, -1},
      {"RAY", false, 2},
      // The second place in a value counts when the first is inside a longer word.
      {"PREFIX", false, 3},
      {"X1", false, -1},
      // Dots bound the parts of a UID value.
      {"5", false, sopRow},
      // Tag and VR columns are not searched for words.
      {"0007", false, -1},
      {"LO", false, -1},
  };
  for (const auto& c : cases) {
    // Sets a known focus, so that a failed search can be seen to leave it at row 0.
    list->Focus(0);
    if (c.row < 0) {
      wxTEST_DIALOG(Search(viewer, c.text, false, true, c.matchCase, true),
                    ExpectMessage(wxString(c.text) + " not found", "Message"));
      EXPECT_EQ(list->GetFocusedItem(), 0) << c.text;
    } else {
      // For MPRAGE the expected row is the one already focused, so the focus check proves little
      // there. A miss would still be noticed: it opens a message box that no expectation answers,
      // and the dialog guard fails the test.
      Search(viewer, c.text, false, true, c.matchCase, true);
      EXPECT_EQ(list->GetFocusedItem(), c.row) << c.text;
    }
  }
  // Without whole word the same texts are found inside words and in every column.
  for (const auto& [text, row] : {std::pair<const char*, long>{"PRAGE", 0}, {"X1", 4}, {"0007", 0}, {"LO", 0}}) {
    // Row 3 is none of the expected rows, so reaching the right one proves that the search moved
    // the focus.
    list->Focus(3);
    // These are the texts that failed as whole words: PRAGE is inside MPRAGE, X1 inside "x12" in
    // row 4, 0007 in the tag column and LO in the VR column of row 0.
    Search(viewer, text, false, true);
    EXPECT_EQ(list->GetFocusedItem(), row) << text;
  }
}

TEST_F(DicomViewerTest, FindNextMovesFromTheFocusedRowAndStopsAtBothEnds) {
  zel::DicomViewer* viewer = Open(SearchFile({"x", "needle", "x", "Needle", "x", "x", "x", "needle", "x", "x"}));
  wxListView* list = List(viewer);
  // Ten values and three identifiers make 13 rows, so this is row 12.
  const long last = list->GetItemCount() - 1;

  // A first search starts at row 0 whatever was focused before.
  list->Focus(5);
  // Row 5 is focused, yet the hit is row 1, not row 7 as it would be if the search went on from
  // the focus.
  Search(viewer, "needle", false, true);
  EXPECT_EQ(list->GetFocusedItem(), 1);
  // Find-next continues below the focused row.
  Search(viewer, "needle", true, true);
  // Row 3 holds "Needle": without match case the capital does not matter.
  EXPECT_EQ(list->GetFocusedItem(), 3);
  Search(viewer, "needle", true, true);
  EXPECT_EQ(list->GetFocusedItem(), 7);
  EXPECT_EQ(SelectedRows(list), std::vector<long>{7});
  // No row below 7 holds the text, and the search does not wrap round to row 1.
  wxTEST_DIALOG(Search(viewer, "needle", true, true), ExpectMessage("needle not found", "Message"));

  // Upwards from row 5 the rows 5, 4, ..., 0 are visited: row 3 comes first, row 7 never.
  list->Focus(6);
  // Upwards the focused row is left out too: from row 6 the first row tested is 5.
  Search(viewer, "needle", true, false);
  EXPECT_EQ(list->GetFocusedItem(), 3);
  Search(viewer, "needle", true, false);
  EXPECT_EQ(list->GetFocusedItem(), 1);
  wxTEST_DIALOG(Search(viewer, "needle", true, false), ExpectMessage("needle not found", "Message"));

  list->Focus(0);
  // Row 0 itself holds "x". The message is about the position, not the text, because no row is
  // left above the focused one.
  wxTEST_DIALOG(Search(viewer, "x", true, false), ExpectMessage("At start of list", "Message"));
  list->Focus(last);
  wxTEST_DIALOG(Search(viewer, "x", true, true), ExpectMessage("At end of list", "Message"));
  // Reaching an end moves nothing; the focus stays on the last row.
  EXPECT_EQ(list->GetFocusedItem(), last);
}

TEST_F(DicomViewerTest, FirstSearchUpwardsTestsOnlyRowZero) {
  zel::DicomViewer* viewer = Open(SearchFile({"first", "x", "x", "later"}));
  wxListView* list = List(viewer);
  list->Focus(5);
  // A new search starts at row 0 even upwards, and nothing lies above it. So "later" in row 3 is
  // not found, although row 3 is above the focused row 5.
  wxTEST_DIALOG(Search(viewer, "later", false, false), ExpectMessage("later not found", "Message"));
  Search(viewer, "first", false, false);
  EXPECT_EQ(list->GetFocusedItem(), 0);
}

TEST_F(DicomViewerTest, SearchInAnEmptyList) {
  // The viewer is built directly on a path where no file was written, which gives a list without
  // rows.
  zel::DicomViewer* viewer = Track(new zel::DicomViewer(nullptr, dir.File("absent.dcm")));
  ASSERT_EQ(List(viewer)->GetItemCount(), 0);
  // A new search reports the text as not found, while find-next reports the end it is heading for,
  // as no row can be left in either direction.
  wxTEST_DIALOG(Search(viewer, "x", false, true), ExpectMessage("x not found", "Message"));
  wxTEST_DIALOG(Search(viewer, "x", true, true), ExpectMessage("At end of list", "Message"));
  wxTEST_DIALOG(Search(viewer, "x", true, false), ExpectMessage("At start of list", "Message"));
}

TEST_F(DicomViewerTest, FindCommandOpensAModelessDialogEachTime) {
  zel::DicomViewer* viewer = Open(SearchFile({"a"}));
  wxCommandEvent find(wxEVT_MENU, zel::DicomViewer::findId);
  viewer->GetEventHandler()->ProcessEvent(find);
  // The second command opens another dialog and does not bring back the first one, hence the count
  // of two below.
  viewer->GetEventHandler()->ProcessEvent(find);
  std::vector<wxFindReplaceDialog*> dialogs = windowtesting::ChildrenOfType<wxFindReplaceDialog>(viewer);
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0]->GetTitle(), "Find text");
  EXPECT_TRUE(dialogs[0]->IsShown());
  EXPECT_FALSE(dialogs[0]->IsModal());
  // Whole word is offered, with match case and the direction.
  EXPECT_FALSE(dialogs[0]->HasFlag(wxFR_NOWHOLEWORD));
  EXPECT_FALSE(dialogs[0]->HasFlag(wxFR_NOMATCHCASE));
  EXPECT_FALSE(dialogs[0]->HasFlag(wxFR_NOUPDOWN));
  // A fresh dialog starts with just the downward direction set, so match case and whole word are
  // off until the user ticks them.
  EXPECT_EQ(dialogs[0]->GetData()->GetFlags(), static_cast<int>(wxFR_DOWN));

  wxFindDialogEvent close(wxEVT_FIND_CLOSE, dialogs[0]->GetId());
  // The event carries the dialog it came from, so with two open the viewer can tell which one to
  // close.
  close.SetEventObject(dialogs[0]);
  viewer->GetEventHandler()->ProcessEvent(close);
  // Destroying a top-level window puts it on a list that wxWidgets empties in idle time. Without
  // this call the closed dialog could still be counted among the children.
  wxTheApp->ProcessIdle();
  EXPECT_EQ(windowtesting::ChildrenOfType<wxFindReplaceDialog>(viewer).size(), 1u);
}

TEST_F(DicomViewerTest, MenuHasSaveFindExitAndTheCsaItemsOnlyForSyngoFiles) {
  struct Case {
    const char* manufacturer;
    const char* version;
    bool csa;
  };
  // The pairs fix both conditions. "Siemens SIEMENS AG" counts but "Siemens" alone does not, so
  // the capitals matter and may be part of a longer name. "4VA21" counts without the word syngo,
  // while "syngo MR VA13" does not count with it.
  const Case cases[] = {
      {"SIEMENS", "syngo MR 2004A 4VA25A", true},
      {"Siemens SIEMENS AG", "4VA21", true},
      {"SIEMENS", "syngo MR B17", true},
      {"SIEMENS", "syngo MR B13 4VB13A", true},
      {"SIEMENS", "syngo MR E11", true},
      {"SIEMENS", "VA13F", false},
      {"SIEMENS", "syngo MR VA13", false},
      {"Siemens", "syngo MR B17", false},
      {"ACME", "4VA25A", false},
  };
  for (const Case& c : cases) {
    testdicom::MrImage image;
    image.manufacturer = c.manufacturer;
    image.softwareVersion = c.version;
    zel::DicomViewer* viewer = Open(testdicom::MakeMrImage(image));
    wxMenuBar* bar = viewer->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 1u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    wxMenu* menu = bar->GetMenu(0);
    std::vector<std::pair<int, std::string>> items;
    // Label and help text are joined by a bar so that one string holds both. Comparing the whole
    // vector also fixes the order of the items and shows that no other item is there.
    for (wxMenuItem* item : menu->GetMenuItems())
      items.emplace_back(item->GetId(), (item->GetItemLabel() + "|" + item->GetHelp()).utf8_string());
    std::vector<std::pair<int, std::string>> expected = {
        {1, "&Save|Save as text file"}, {2, "&Find|Search for text"}, {0, "E&xit|Close this window"}};
    if (c.csa) {
      expected.emplace_back(3, "&CSA Image Header|View CSA Image header");
      expected.emplace_back(4, "CSA Series &Header|View CSA Series header");
    }
    EXPECT_EQ(items, expected) << c.manufacturer << " / " << c.version;
  }
}

TEST_F(DicomViewerTest, CsaViewerShowsOneBlockPerElement) {
  testdicom::MrImage image;
  image.manufacturer = "SIEMENS";
  image.softwareVersion = "syngo MR B17";
  DataSet dataSet = testdicom::MakeMrImage(image);
  const std::string imageHeader = testdicom::CsaHeader()
                                      .Add("NumberOfImagesInMosaic", {"36"}, 5)
                                      .Add("ImagePositionPatient", {"-10.5", "20", "30.25"}, 3, "FD")
                                      .Add("Empty", {})
                                      .Add("AcquisitionMatrixText", {"64p*64"}, 5, "SH")
                                      .Encode();
  const std::string seriesHeader = testdicom::CsaHeader().Add("MrProtocol", {"ascii"}, 1, "UN").Encode();
  // The headers must be in the data set before Open, since the viewer shows the file made from it.
  testdicom::AddCsaHeaders(dataSet, imageHeader, seriesHeader);
  zel::DicomViewer* viewer = Open(dataSet, "mosaic.dcm");

  wxCommandEvent command(wxEVT_MENU, zel::DicomViewer::csaImageId);
  viewer->GetEventHandler()->ProcessEvent(command);
  // The same event object serves for both commands; just its id changes. The image header comes
  // first, so it is csa[0] below and the series header csa[1].
  command.SetId(zel::DicomViewer::csaSeriesId);
  viewer->GetEventHandler()->ProcessEvent(command);
  std::vector<zel::CSAViewer*> csa = windowtesting::ChildrenOfType<zel::CSAViewer>(viewer);
  ASSERT_EQ(csa.size(), 2u);
  // Each title says which header it shows, and of which file.
  EXPECT_EQ(csa[0]->GetTitle(), "CSA image header: mosaic.dcm");
  EXPECT_EQ(csa[1]->GetTitle(), "CSA series header: mosaic.dcm");
  for (zel::CSAViewer* frame : csa) EXPECT_TRUE(frame->IsShown());
  auto text = [](zel::CSAViewer* frame) {
    auto* control = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("text", frame));
    // Expects rather than asserts, because gtest's ASSERT macros return without a value and cannot
    // stand in a lambda that returns a string. The empty string on the next line keeps a missing
    // control from being read.
    EXPECT_TRUE(control && !control->IsEditable() && control->IsMultiLine());
    return control ? control->GetValue().utf8_string() : std::string();
  };
  // A block is the element's name, its values on lines of their own, and a blank line.
  // ImagePositionPatient takes four lines and the blank one; Empty has no values, so its blank
  // line follows the name at once.
  EXPECT_EQ(text(csa[0]),
            "NumberOfImagesInMosaic\n36\n\n"
            "ImagePositionPatient\n-10.5\n20\n30.25\n\n"
            "Empty\n\n"
            "AcquisitionMatrixText\n64p*64\n\n");
  EXPECT_EQ(text(csa[1]), "MrProtocol\nascii\n\n");
}

TEST_F(DicomViewerTest, ACsaWindowWithoutElementsSaysSoInOneLine) {
  const std::string series = testdicom::CsaHeader().Add("MrProtocol", {"ascii"}, 1, "UN").Encode();
  // The texts tell two situations apart: a header that the file does not have, and one that is
  // there but yields no elements. "SV10" is the second: its four bytes end before a count can be
  // read.
  const struct {
    const char* what;
    std::string imageHeader, seriesHeader;
    int command;
    const char* title;
    const char* text;
  } cases[] = {
      {"no headers", "", "", zel::DicomViewer::csaSeriesId, "CSA series header: plain.dcm",
       "plain.dcm has no CSA series header.\n"},
      {"series header only", "", series, zel::DicomViewer::csaImageId, "CSA image header: plain.dcm",
       "plain.dcm has no CSA image header.\n"},
      {"a header too short for its own count", "SV10", series, zel::DicomViewer::csaImageId,
       "CSA image header: plain.dcm", "The CSA image header of plain.dcm holds no elements.\n"},
  };
  for (const auto& c : cases) {
    testdicom::MrImage image;
    image.manufacturer = "SIEMENS";
    image.softwareVersion = "syngo MR B17";
    DataSet dataSet = testdicom::MakeMrImage(image);
    testdicom::AddCsaHeaders(dataSet, c.imageHeader, c.seriesHeader);
    zel::DicomViewer* viewer = Open(dataSet, "plain.dcm");
    wxCommandEvent command(wxEVT_MENU, c.command);
    viewer->GetEventHandler()->ProcessEvent(command);
    std::vector<zel::CSAViewer*> csa = windowtesting::ChildrenOfType<zel::CSAViewer>(viewer);
    // A window opens even with nothing to list, so the user gets an answer and not a command
    // without effect.
    ASSERT_EQ(csa.size(), 1u) << c.what;
    EXPECT_EQ(csa[0]->GetTitle(), c.title) << c.what;
    auto* control = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("text", csa[0]));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetValue(), c.text) << c.what;
  }
}

// Line ends are stripped. A file that cannot be opened gives an empty vector, so callers should
// check the size before indexing.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(DicomViewerTest, SavesTheListAsAlignedText) {
  testdicom::MrImage image;
  // 1024 rows * 2048 columns * 2 bytes make a pixel data length of 4194304. Its seven digits are
  // one more than the length column is wide.
  image.rows = 1024;
  image.columns = 2048;
  // Without PHOTOMETRIC_INTERPRETATION (26 characters) the longest description of this file
  // is IMAGE_ORIENTATION_PATIENT, 25 characters.
  zel::DicomViewer* viewer = Open(testdicom::MakeMrImage(image).Remove(0x0028, 0x0004));
  wxListView* list = List(viewer);
  // This file is filled with 100000 characters before the save. If the save did not cut it to zero
  // first, the tail would stay behind the new text and spoil the comparison.
  const std::string out = dir.File("header.txt");
  { std::ofstream stale(out); stale << std::string(100000, 'z'); }

  wxCommandEvent save(wxEVT_MENU, zel::DicomViewer::saveId);
  wxTEST_DIALOG(viewer->GetEventHandler()->ProcessEvent(save), wxExpectModal<wxFileDialog>(out));

  const std::vector<std::string> lines = ReadLines(out);
  ASSERT_EQ(lines.size(), static_cast<size_t>(list->GetItemCount()));
  for (size_t row = 0; row < lines.size(); ++row) {
    const std::vector<std::string> cells = Cells(list, static_cast<long>(row));
    std::string description = cells[1];
    // 25 is the longest description in this file, so this pads with blanks and never cuts. A
    // longer description would shift the columns, and the fixed offsets below with them.
    description.resize(25, ' ');
    std::string length = cells[3];
    // Lengths are right-aligned to six characters, but a longer one is kept whole: 4194304 pushes
    // its value one place to the right.
    if (length.size() < 6) length.insert(0, 6 - length.size(), ' ');
    EXPECT_EQ(lines[row], cells[0] + "  " + description + "  " + cells[2] + "  " + length + "  " + cells[4]);
    // The VR starts at 12 characters of tag + 2 blanks + 25 of description + 2 blanks = 41.
    EXPECT_EQ(lines[row].substr(41, 2), cells[2]);
  }
  EXPECT_EQ(lines[RowOf(list, "(0020, 0037)")].substr(14, 27), "IMAGE_ORIENTATION_PATIENT  ");
  EXPECT_EQ(lines[RowOf(list, "(0028, 0010)")],
            "(0028, 0010)  IMAGE_ROWS                 US       2  1024");
  // The line ends in two blanks: the separator is written even before an empty value.
  EXPECT_EQ(lines[RowOf(list, "(7fe0, 0010)")],
            "(7fe0, 0010)  PIXEL_DATA                 OW  4194304  ");
}

// Save writes what tessary-convert --dump prints, byte for byte: the CSA headers decoded
// under their elements, text in the file's own bytes.
TEST_F(DicomViewerTest, SavesTheLinesOfTheCommandLinesDump) {
  testdicom::SyngoMosaic mosaic;
  // The byte fc is a u with umlaut in Latin-1 and is not valid UTF-8 here, so a conversion on the
  // way to the file would change it.
  mosaic.image.patientName = "M\xfcller^Anna";
  mosaic.protocol = "sSliceArray.lSize = 4\nsSliceArray.ucMode = 0x1\n";
  DataSet dataSet = testdicom::MakeSyngoMosaic(mosaic);
  zel::DicomViewer* viewer = Open(dataSet, "mosaic.dcm");
  const std::string out = dir.File("header.txt");
  wxCommandEvent save(wxEVT_MENU, zel::DicomViewer::saveId);
  wxTEST_DIALOG(viewer->GetEventHandler()->ProcessEvent(save), wxExpectModal<wxFileDialog>(out));

  const std::string program = std::string(TESSARY_BINARY_DIR) + "/bin/tessary-convert";
  // Runs the built command-line program on the very file the viewer has open, so any difference
  // comes from the two ways of printing it.
  const testsupport::ProgramResult dump = testsupport::RunProgram({program, "--dump", dir.File("mosaic.dcm")});
  ASSERT_EQ(dump.status, 0) << dump.err;
  // Both sides are compared as raw bytes, hence the binary mode.
  std::ifstream in(out, std::ios::binary);
  std::stringstream saved;
  saved << in.rdbuf();
  EXPECT_EQ(saved.str(), dump.out);
  // Equal outputs could both lack the CSA lines or both change the name. These two checks make
  // sure that the decoded element and the unconverted byte are really there.
  EXPECT_NE(saved.str().find("\n    CSA NumberOfImagesInMosaic (IS, 1): 36\n"), std::string::npos) << saved.str();
  EXPECT_NE(saved.str().find("  M\xfcller^Anna\n"), std::string::npos);
}

TEST_F(DicomViewerTest, CancellingTheSaveDialogWritesNothing) {
  zel::DicomViewer* viewer = Open(SearchFile({"a"}));
  const std::string out = dir.File("never.txt");
  wxCommandEvent save(wxEVT_MENU, zel::DicomViewer::saveId);
  // The dialog is given a path although it is cancelled, so the test shows that the viewer goes by
  // the answer and not by the path.
  wxTEST_DIALOG(viewer->GetEventHandler()->ProcessEvent(save), wxExpectModal<wxFileDialog>(out, wxID_CANCEL));
  EXPECT_FALSE(std::ifstream(out).good());
}

// A message box: records its text, caption and parent window, answers OK.
class ReadBox : public wxExpectModalBase<wxMessageDialog, ReadBox> {
 public:
  struct Seen {
    wxString message, caption;
    wxWindow* parent = nullptr;
  };
  // The pointer must not be null and must outlive the dialog: OnInvoked writes through it without
  // a check.
  explicit ReadBox(Seen* seen) : seen(seen) {}

 protected:
  // The function is const, so what it sees goes out through the pointer and not into members.
  int OnInvoked(wxMessageDialog* dialog) const override {
    seen->message = dialog->GetMessage();
    seen->caption = dialog->GetCaption();
    seen->parent = dialog->GetParent();
    return wxID_OK;
  }

 private:
  Seen* seen;
};

TEST_F(DicomViewerTest, ASaveThatFailsSaysWhyInABoxOnTheViewer) {
  zel::DicomViewer* viewer = Open(SearchFile({"a"}));
  // A box takes its parent only from a window on screen.
  viewer->Show();
  { std::ofstream plain(dir.File("plain")); }
  // Three paths fail for different reasons: a missing directory, a plain file used as a directory,
  // and a directory used as a file. /dev/full is a Linux device that can be opened but refuses
  // data with ENOSPC, so it covers errors that come after the opening.
  const struct {
    std::string path;
    int error;
  } cases[] = {
      {dir.File("missing/header.txt"), ENOENT},
      {dir.File("plain/header.txt"), ENOTDIR},
      {dir.Path().string(), EISDIR},
      // Opens, but no line can be written.
      {"/dev/full", ENOSPC},
  };
  for (const auto& c : cases) {
    // Made anew for each case, so that text left from the case before cannot pass for this one's.
    ReadBox::Seen seen;
    wxCommandEvent save(wxEVT_MENU, zel::DicomViewer::saveId);
    // The expectations are met in order: first the file dialog returns the path, then the box
    // reports the failure. If no box came, the second expectation would fail the test.
    wxTEST_DIALOG(viewer->GetEventHandler()->ProcessEvent(save), wxExpectModal<wxFileDialog>(c.path),
                  ReadBox(&seen));
    // The box must name the path and the system's own reason, so the error code has to survive
    // from the failed call to the message.
    EXPECT_EQ(seen.message.utf8_string(), "Cannot write " + c.path + ": " + std::strerror(c.error));
    EXPECT_EQ(seen.caption, "File was not saved");
    EXPECT_EQ(seen.parent, viewer) << c.path;
  }
}

TEST_F(DicomViewerTest, SeveralViewersLiveSideBySideAndExitClosesOnlyItsOwn) {
  ExpectExitClosesOnlyItsOwn(SearchFile({"a"}), SearchFile({"b"}));
}

}  // namespace
