// The tree of input series: subject, study, series and file items under the root
// "Dicom series", labelled from the first file of each series.
#pragma once

#include <string>
#include <vector>

#include "gui/zelTreeCtrl.h"

namespace zel {

class SeriesFiles;

class DicomTreeCtrl : public zelTreeCtrl {
 public:
  DicomTreeCtrl(wxWindow* parent, wxWindowID id);

  // Adds the subject, study and series items of a series when they are new, and rebuilds
  // its file items in path order; the series item takes the series' registry key `key`.
  void AddSeries(const std::string& key, const SeriesFiles& files);
  // The series UIDs at or below `item`, in tree order.
  std::vector<std::string> CollectSeriesUids(const wxTreeItemId& item) const;
};

}  // namespace zel
