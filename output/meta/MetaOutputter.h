// The MetaImage writer: every volume of a series as a ".mhd" header with its ".raw" data,
// or, with headerOnly, as a header beside the DICOM files that lists them as its data.
#pragma once

#include <string>
#include <vector>

#include "output/meta/MetaImageHeader.h"
#include "output/meta/MetaOptions.h"
#include "output/Outputter.h"

namespace zel {

class SeriesFiles;
class SeriesHandler;

class MetaOutputter : public Outputter {
 public:
  explicit MetaOutputter(const MetaOptions& options);

  std::vector<OutputFile> ListFiles(SeriesHandler& handler, const std::string& name,
                                    const VolumeSuffixes& suffixes) const override;
  int ConvertSeries(const std::string& uid, SeriesHandler& handler, const OutputPlan& plan, const std::string& dir,
                    SeriesRun& series) const override;

 private:
  MetaImageHeader MakeHeader(SeriesHandler& handler, int elementType) const;
  template <typename T>
  void WriteVolumes(const std::string& dir, SeriesHandler& handler, const OutputPlan& plan, int elementType,
                    SeriesRun& series) const;
  int WriteHeadersInPlace(const std::string& uid, SeriesHandler& handler, const OutputPlan& plan, int elementType,
                          SeriesRun& series) const;

  const MetaOptions options;
};

}  // namespace zel
