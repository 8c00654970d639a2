// The MetaImage writer: every volume of a series as a ".mhd" header with its ".raw" data,
// or, with headerOnly, as a header beside the DICOM files that lists them as its data.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "output/meta/MetaImageHeader.h"
#include "output/Outputter.h"

namespace zel {

class SeriesFiles;
class SeriesHandler;

class MetaOutputter : public Outputter {
 public:
  explicit MetaOutputter(Converter* converter);

  void MakeOutputFiles(const std::string& uid) override;
  void ResetSeries(const std::string& uid) override;
  int ConvertSeries(std::pair<std::string, std::string> job, SeriesRun& series) override;

  // Write only headers that point at the DICOM files, in the files' own directories.
  bool headerOnly = false;
  // Dictionary names whose values every header carries as extra lines, in this order.
  std::vector<std::string> extraFields;

 private:
  MetaImageHeader MakeHeader(SeriesHandler& handler, int elementType) const;
  template <typename T>
  void WriteVolumes(const std::string& dir, SeriesHandler& handler, int elementType, SeriesRun& series);
  int WriteHeadersInPlace(const std::string& uid, SeriesHandler& handler, int elementType, SeriesRun& series);

  std::map<VolumeId, std::string> volumeSuffixes;
};

}  // namespace zel
