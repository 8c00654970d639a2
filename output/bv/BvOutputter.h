// The BrainVoyager writer: a mosaic series becomes a functional project (".fmr" with one
// ".stc" slice time course per slice), any other series an anatomical 256 cube (".vmr",
// and with saveV16 also ".v16").
#pragma once

#include <string>
#include <vector>

#include "output/bv/BvOptions.h"
#include "output/Outputter.h"

namespace zel {

class SeriesWriter;
class SeriesHandler;

class BvOutputter : public Outputter {
 public:
  explicit BvOutputter(const BvOptions& options);

  // A mosaic's project and its slice time courses; else the ".vmr", with saveV16 followed by
  // a ".v16".
  std::vector<OutputFile> ListFiles(SeriesHandler& handler, const std::string& name,
                                    const VolumeSuffixes& suffixes) const override;
  int ConvertSeries(const std::string& uid, SeriesHandler& handler, const OutputPlan& plan, const std::string& dir,
                    SeriesRun& series) const override;

 private:
  template <typename T>
  int Convert(const std::string& uid, const std::string& name, const std::string& dir, SeriesHandler& handler,
              SeriesRun& series) const;
  // Asks for the project file and writes it, to go into place after the time courses.
  void WriteFmr(const std::string& name, const std::string& dir, SeriesHandler& handler, SeriesWriter& writer) const;
  template <typename T>
  void WriteSliceTimeCourses(const std::string& name, const std::string& dir, SeriesHandler& handler,
                             SeriesRun& series, SeriesWriter& writer) const;
  template <typename T>
  void WriteAnatomical(const std::string& name, const std::string& dir, SeriesHandler& handler, SeriesRun& series,
                       SeriesWriter& writer) const;
  int SkippedVolumes() const;

  const BvOptions options;
};

}  // namespace zel
