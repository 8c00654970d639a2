/*
 * Keeps a tree of output files and, beside it, the `items` map from a key to its tree item.
 * Subjects are looked up by subject key, series by UID, and files by UID plus their index. Adding
 * and removing must change tree and map together, because GetJobs starts from the map and climbs
 * the tree to build each series' directory. Both also branch on separateDirectories, so the items
 * present must have been built under its current value.
 */
#include "gui/OutputTreeCtrl.h"

#include "gui/DisplayText.h"
#include "gui/zelTreeItemData.h"
#include "output/OutputDirectory.h"
#include "output/Outputter.h"
#include "series/SeriesFiles.h"

namespace zel {

OutputTreeCtrl::OutputTreeCtrl(wxWindow* parent, int id, const char* rootLabel)
    : zelTreeCtrl(parent, id, wxTR_HAS_BUTTONS | wxTR_EDIT_LABELS | wxSUNKEN_BORDER, rootLabel) {}

void OutputTreeCtrl::AddSeriesItems(const SeriesFiles& files,
                                    const std::vector<OutputFile>& outputs) {
  std::string uid;
  files.Find("SERIES_INSTANCE_UID", uid);
  wxTreeItemId root = GetRootItem();
  // There is no series item to refill in the flat layout, so the old rows go first; otherwise
  // adding a series twice would list its files twice.
  if (!separateDirectories) {
    RemoveSeriesItems(uid);
    AppendFiles(root, uid, outputs);
    Expand(root);
    return;
  }

  OutputDirectory directory = GetOutputDirectory(files);
  // An existing subject or series item is reused with its label as it stands, so a name the user
  // edited survives a rebuild.
  auto subject = items.find(directory.subjectKey);
  wxTreeItemId subjectItem =
      subject != items.end()
          ? subject->second
          : AppendFolder(root, ToDisplay(directory.subject), new zelTreeItemData(directory.subjectKey, 1));
  auto series = items.find(uid);
  wxTreeItemId seriesItem =
      series != items.end() ? series->second
                            : AppendFolder(subjectItem, ToDisplay(directory.series), new zelTreeItemData(uid, 3));

  // The state is read before Collapse changes it. The keys are erased while the children still
  // exist: if a series went from three files to one, the entries for files 1 and 2 would otherwise
  // point at deleted items.
  bool expanded = IsExpanded(seriesItem);
  for (const wxTreeItemId& child : GetChildren(seriesItem)) items.erase(GetItemKey(child));
  Collapse(seriesItem);
  DeleteChildren(seriesItem);
  AppendFiles(seriesItem, uid, outputs);
  if (expanded) Expand(seriesItem);
  Expand(root);
}

void OutputTreeCtrl::AppendFiles(const wxTreeItemId& parent, const std::string& uid,
                                 const std::vector<OutputFile>& outputs) {
  for (size_t i = 0; i < outputs.size(); ++i) {
    // A separator no UID contains keeps "1.2.3" + "0" apart from the series "1.2.30".
    std::string key = uid + "#" + std::to_string(i);
    auto* data = new zelTreeItemData(key, 4);
    data->seriesUid = uid;
    data->baseName = outputs[i].name;
    items[key] = AppendItem(parent, ToDisplay(outputs[i].GetFileName()), documentImage,
                            -1, data);
  }
}

void OutputTreeCtrl::RemoveSeriesItems(const std::string& uid) {
  if (separateDirectories) {
    auto series = items.find(uid);
    if (series != items.end()) RemoveBranch(series->second);
    return;
  }
  for (const wxTreeItemId& child : GetChildren(GetRootItem())) {
    zelTreeItemData* data = GetData(child);
    if (data && data->seriesUid == uid) {
      // The key is read before Delete, which destroys the item's data along with the item.
      items.erase(data->key);
      Delete(child);
    }
  }
}

std::map<std::string, std::string> OutputTreeCtrl::GetJobs() const {
  std::map<std::string, std::string> jobs;
  wxTreeItemId root = GetRootItem();
  for (const auto& entry : items) {
    zelTreeItemData* data = GetData(entry.second);
    // One file per series is enough, as its files share a parent; a series without file items gets
    // no entry.
    if (!data || data->itemType != 4 || jobs.count(data->seriesUid)) continue;
    std::string directory;
    wxTreeItemId item = entry.second;
    // The labels are directory names, also after an edit; the root is the folder chosen.
    do {
      item = GetItemParent(item);
      const std::string label = FromDisplay(GetItemText(item));
      // The path grows from the inside out: "T1/", then "S1/T1/", then "/out/S1/T1/". In the flat
      // layout the first parent is already the root, which gives "/out/". The root label is a
      // whole path, so it is not sanitized as a single name.
      directory = (item == root ? label : SanitizeLabel(label)) + "/" + directory;
    } while (item != root);
    jobs[data->seriesUid] = directory;
  }
  return jobs;
}

}  // namespace zel
