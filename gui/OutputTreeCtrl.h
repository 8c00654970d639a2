// The tree of output names: for every series the files the current writer will write,
// under the directories they will be written to. The directory labels can be edited, and
// a conversion reads each series' directory back from them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gui/zelTreeCtrl.h"
#include "output/OutputFile.h"

namespace zel {

class SeriesFiles;

class OutputTreeCtrl : public zelTreeCtrl {
 public:
  OutputTreeCtrl(wxWindow* parent, int id, const char* rootLabel);

  // Adds the items of one series, or rebuilds its file items when it is shown already.
  void AddSeriesItems(const SeriesFiles& files, const std::vector<OutputFile>& outputs);
  void RemoveSeriesItems(const std::string& uid);
  // Series UID -> output directory (ending in "/") read from the labels of the ancestors
  // of the series' file items.
  std::map<std::string, std::string> GetJobs() const;

  // Subject and series directories under the root; off, every file sits under the root.
  bool separateDirectories = true;

 private:
  void AppendFiles(const wxTreeItemId& parent, const std::string& uid,
                   const std::vector<OutputFile>& outputs);
};

}  // namespace zel
