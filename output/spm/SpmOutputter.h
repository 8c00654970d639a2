// The SPM Analyze writer: every volume of a series as one Analyze 7.5 image, a 348-byte
// header ".hdr" and a raw data file ".img", both little-endian.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "output/Outputter.h"

namespace zel {

class SpmOutputter : public Outputter {
 public:
  explicit SpmOutputter(Converter* converter);
  ~SpmOutputter() override;

  void MakeOutputFiles(const std::string& uid) override;
  void ResetSeries(const std::string& uid) override;
  int ConvertSeries(std::pair<std::string, std::string> job, SeriesRun& series) override;

 private:
  template <typename T>
  void WriteVolumes(const std::string& uid, const std::string& dir, int bits, SeriesRun& series);

  std::map<VolumeId, std::string> volumeSuffixes;
};

}  // namespace zel
