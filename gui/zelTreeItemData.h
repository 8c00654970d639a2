// The data every item of the input and output trees carries: its key and level, and for
// output file items the series and output name they stand for.
#pragma once

#include <wx/treebase.h>

#include <string>

class zelTreeItemData : public wxTreeItemData {
 public:
  zelTreeItemData(const std::string& key, int itemType) : key(key), itemType(itemType) {}

  std::string seriesUid;
  std::string baseName;
  std::string key;
  int itemType;
};
