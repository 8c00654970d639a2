// The tree of output names: for every series the files the current writer will write,
// under the directories they will be written to. The directory labels can be edited; an
// edit, and a conversion, store the labels in the series' plans, from which the directory of
// each series is made.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gui/zelTreeCtrl.h"
#include "output/OutputFile.h"

namespace zel {

class Converter;
class SeriesFiles;

class OutputTreeCtrl : public zelTreeCtrl {
 public:
  OutputTreeCtrl(wxWindow* parent, int id, const char* rootLabel);

  // Adds the items of the series of registry key `uid`, or rebuilds its file items when it is
  // shown already.
  void AddSeriesItems(const std::string& uid, const SeriesFiles& files, const std::vector<OutputFile>& outputs);
  void RemoveSeriesItems(const std::string& uid);
  // Stores `label`, the new label of the subject or series item `item`, as the directory of
  // each series it holds in the converter's plans; other items store nothing.
  void StoreLabel(Converter& converter, const wxTreeItemId& item, const std::string& label) const;
  // Series UID -> output directory (ending in "/") for each series with file items: the
  // labels of the items above them (as directory names) are stored in the series' plans, and
  // the directory made from the root's label and the plan's folder.
  std::map<std::string, std::string> GetJobs(Converter& converter) const;

  // Subject and series directories under the root; off, every file sits under the root.
  bool separateDirectories = true;

 private:
  void AppendFiles(const wxTreeItemId& parent, const std::string& uid,
                   const std::vector<OutputFile>& outputs);
  // The label of a subject or series item as a directory name.
  std::string FolderLabel(const wxTreeItemId& item) const;
};

}  // namespace zel
