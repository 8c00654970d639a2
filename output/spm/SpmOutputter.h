// The SPM Analyze writer: every volume of a series as one Analyze 7.5 image, a 348-byte
// header ".hdr" and a raw data file ".img", both little-endian.
#pragma once

#include <string>
#include <vector>

#include "output/Outputter.h"

namespace zel {

class SpmOutputter : public Outputter {
 public:
  std::vector<OutputFile> ListFiles(SeriesHandler& handler, const std::string& name,
                                    const VolumeSuffixes& suffixes) const override;
  int ConvertSeries(const std::string& uid, SeriesHandler& handler, const OutputPlan& plan, const std::string& dir,
                    SeriesRun& series) const override;

 private:
  template <typename T>
  void WriteVolumes(const std::string& uid, SeriesHandler& handler, const OutputPlan& plan, const std::string& dir,
                    int bits, SeriesRun& series) const;
};

}  // namespace zel
