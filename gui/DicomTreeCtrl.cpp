/*
 * Builds a tree of subject, study, series and file, and collects the series keys below a chosen
 * item. AddSeries looks up each level's key in `items` and appends a folder only when the key is
 * not there. The number given to each item's data, 1 for a subject to 4 for a file, is the level
 * that CollectSeriesUids later switches on.
 */
#include "gui/DicomTreeCtrl.h"

#include <wx/string.h>

#include "gui/DisplayText.h"
#include "gui/zelTreeItemData.h"
#include "series/SeriesFiles.h"

namespace zel {
namespace {

// `absent` stands in only when Find fails; a value that is found but empty is returned empty.
std::string Lookup(const SeriesFiles& files, const char* name, const std::string& absent = "") {
  std::string value;
  return files.Find(name, value) ? value : absent;
}

// The series number in decimal without padding: "007" is shown as "7". A number that is
// not decimal is shown as it stands.
std::string SeriesNumberText(const std::string& text) {
  // Text that is empty or all spaces has no digit to convert and is returned unchanged.
  size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return text;
  char* end = nullptr;
  long number = std::strtol(text.c_str() + start, &end, 10);
  // strtol stopped where it began, so there was no leading number: "A7" stays "A7", while "12b"
  // becomes "12".
  if (end == text.c_str() + start) return text;
  return std::to_string(number);
}

// `format` must take exactly three strings, matching the three arguments passed on.
wxString Label(const char* format, const std::string& a, const std::string& b,
               const std::string& c) {
  return wxString::Format(format, ToDisplay(a), ToDisplay(b), ToDisplay(c));
}

}  // namespace

DicomTreeCtrl::DicomTreeCtrl(wxWindow* parent, wxWindowID id)
    : zelTreeCtrl(parent, id,
                  wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS | wxSUNKEN_BORDER,
                  "Dicom series") {}

void DicomTreeCtrl::AddSeries(const std::string& seriesKey, const SeriesFiles& files) {
  std::string subjectKey = Lookup(files, "PATIENT_NAME", "no name");
  auto subject = items.find(subjectKey);
  wxTreeItemId subjectItem =
      subject != items.end()
          ? subject->second
          : AppendFolder(GetRootItem(), ToDisplay("Subject name: " + subjectKey),
                         new zelTreeItemData(subjectKey, 1));

  // A study already in the tree is reused where it stands, with its first label, even if this
  // series names another subject.
  std::string studyKey = Lookup(files, "STUDY_INSTANCE_UID", "no study id");
  auto study = items.find(studyKey);
  wxTreeItemId studyItem =
      study != items.end()
          ? study->second
          : AppendFolder(subjectItem,
                         Label("Study %s     %s     %s", Lookup(files, "STUDY_ID"),
                               Lookup(files, "STUDY_DATE"), Lookup(files, "STUDY_DESCRIPTION")),
                         new zelTreeItemData(studyKey, 2));

  auto series = items.find(seriesKey);
  wxTreeItemId seriesItem =
      series != items.end()
          ? series->second
          : AppendFolder(studyItem,
                         Label("Series %s     %s     %s",
                               SeriesNumberText(Lookup(files, "SERIES_NUMBER", "0")),
                               Lookup(files, "SERIES_DATE"), Lookup(files, "SERIES_DESCRIPTION")),
                         new zelTreeItemData(seriesKey, 3));

  Collapse(seriesItem);
  // Emptying the series before refilling it lets the same series be added again as it grows,
  // without listing its files twice.
  DeleteChildren(seriesItem);
  for (const auto& file : files.files)
    AppendItem(seriesItem, ToDisplay(file.first), documentImage, -1,
               new zelTreeItemData(file.first, 4));
}

// Subjects and studies gather the results of their children by recursion, and a series gives its
// own key. A subject with studies of two and one series yields three keys; a file yields none, not
// the key of its series.
std::vector<std::string> DicomTreeCtrl::CollectSeriesUids(const wxTreeItemId& item) const {
  std::vector<std::string> uids;
  switch (GetItemType(item)) {
    case 1:
    case 2:
      for (const wxTreeItemId& child : GetChildren(item)) {
        std::vector<std::string> below = CollectSeriesUids(child);
        uids.insert(uids.end(), below.begin(), below.end());
      }
      break;
    case 3:
      uids.push_back(GetItemKey(item));
      break;
    default:
      break;
  }
  return uids;
}

}  // namespace zel
