/*
 * Keeps the tree of output files in step with the series, and turns its labels into output
 * directories for a conversion. `items` finds a tree item by key: a subject key, a series UID, or
 * the UID with a file number. Code that deletes items must also take their keys out of `items`, or
 * later lookups would reach deleted items. With separateDirectories on, files sit under subject
 * and series folders; with it off, they sit directly under the root.
 */
#include "gui/OutputTreeCtrl.h"

#include "gui/DisplayText.h"
#include "gui/zelTreeItemData.h"
#include "convert/Converter.h"
#include "output/OutputDirectory.h"
#include "output/OutputNaming.h"
#include "series/SeriesFiles.h"

namespace zel {

OutputTreeCtrl::OutputTreeCtrl(wxWindow* parent, int id, const char* rootLabel)
    : zelTreeCtrl(parent, id, wxTR_HAS_BUTTONS | wxTR_EDIT_LABELS | wxSUNKEN_BORDER, rootLabel) {}

void OutputTreeCtrl::AddSeriesItems(const std::string& uid, const SeriesFiles& files,
                                    const std::vector<OutputFile>& outputs) {
  wxTreeItemId root = GetRootItem();
  if (!separateDirectories) {
    RemoveSeriesItems(uid);
    AppendFiles(root, uid, outputs);
    Expand(root);
    return;
  }

  OutputDirectory directory = GetOutputDirectory(files);
  // Folders already in the tree are used again with the label they have, so a label the user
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

  // Read before the children go, so that a series the user had open is open again after the
  // rebuild.
  bool expanded = IsExpanded(seriesItem);
  // The key is read from the item, so this has to come before DeleteChildren.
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
    // A separator no series key contains keeps "1.2.3" + "0" apart from the series "1.2.30",
    // and file 2 of "1.2.3" apart from the series "1.2.3#2".
    std::string key = uid + "/" + std::to_string(i);
    auto* data = new zelTreeItemData(key, 4);
    data->seriesUid = uid;
    data->baseName = outputs[i].name;
    // The tree takes ownership of `data`; the -1 means that a selected file shows the same
    // picture.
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
    // Under the root the files of different series are siblings, so each is matched by the UID it
    // carries.
    if (data && data->seriesUid == uid) {
      items.erase(data->key);
      Delete(child);
    }
  }
}

std::string OutputTreeCtrl::FolderLabel(const wxTreeItemId& item) const {
  return SanitizeLabel(FromDisplay(GetItemText(item)));
}

// The edited level is taken from `label`, the other level from the tree. A renamed subject is
// stored for each series below it.
void OutputTreeCtrl::StoreLabel(Converter& converter, const wxTreeItemId& item, const std::string& label) const {
  if (GetItemType(item) == 3) {
    converter.SetOutputFolder(GetItemKey(item), FolderLabel(GetItemParent(item)), label);
  } else if (GetItemType(item) == 1) {
    for (const wxTreeItemId& series : GetChildren(item))
      converter.SetOutputFolder(GetItemKey(series), label, FolderLabel(series));
  }
}

std::map<std::string, std::string> OutputTreeCtrl::GetJobs(Converter& converter) const {
  std::map<std::string, std::string> jobs;
  const wxTreeItemId root = GetRootItem();
  // The root is the folder chosen, as it is.
  const std::string rootLabel = FromDisplay(GetItemText(root));
  for (const auto& entry : items) {
    zelTreeItemData* data = GetData(entry.second);
    // The first file item of a series makes its job; with "1.2/0" and "1.2/1" the second is
    // skipped, as both go to one directory.
    if (!data || data->itemType != 4 || jobs.count(data->seriesUid)) continue;
    // The labels are directory names, also after an edit.
    const wxTreeItemId series = GetItemParent(entry.second);
    // Judged by where the file item sits: directly under the root there are no folder labels to
    // store.
    const bool separate = series != root;
    if (separate) converter.SetOutputFolder(data->seriesUid, FolderLabel(GetItemParent(series)), FolderLabel(series));
    // Comes after SetOutputFolder, so that the path is made from the labels just stored.
    jobs[data->seriesUid] = MakeOutputPath(rootLabel, converter.GetOutputFolder(data->seriesUid), separate);
  }
  return jobs;
}

}  // namespace zel
