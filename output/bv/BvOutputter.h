// The BrainVoyager writer: a mosaic series becomes a functional project (".fmr" with one
// ".stc" slice time course per slice), any other series an anatomical 256 cube (".vmr",
// and with saveV16 also ".v16").
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "output/Outputter.h"

namespace zel {

class SeriesWriter;
class SeriesHandler;

class BvOutputter : public Outputter {
 public:
  explicit BvOutputter(Converter* converter);

  void MakeOutputFiles(const std::string& uid) override;
  // The base list, plus a ".v16" entry for each entry of an anatomical series when
  // saveV16 is set.
  std::vector<OutputFile> GetOutputFiles(const std::string& uid) override;
  int ConvertSeries(std::pair<std::string, std::string> job, SeriesRun& series) override;

  // "Skip volumes:": leading volumes of a functional series that are not written.
  int skipVolumes = 0;
  // "Save .v16 file": also write the stored values of an anatomical series.
  bool saveV16 = false;

 private:
  template <typename T>
  int Convert(const std::string& uid, const std::string& dir, SeriesHandler& handler, SeriesRun& series);
  // Asks for the project file and writes it, to go into place after the time courses.
  void WriteFmr(const std::string& uid, const std::string& dir, SeriesHandler& handler, SeriesWriter& writer);
  template <typename T>
  void WriteSliceTimeCourses(const std::string& uid, const std::string& dir, SeriesHandler& handler,
                             SeriesRun& series, SeriesWriter& writer);
  template <typename T>
  void WriteAnatomical(const std::string& uid, const std::string& dir, SeriesHandler& handler, SeriesRun& series,
                       SeriesWriter& writer);
  int SkippedVolumes() const;
};

}  // namespace zel
