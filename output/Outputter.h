// The base of the writers. A writer is made from its format's options and keeps nothing of
// the series it writes: it is handed the series' handler and output plan, and lists the
// files a plan names.
#pragma once

#include <string>
#include <vector>

#include "output/OutputFile.h"
#include "output/OutputPlan.h"
#include "output/PixelType.h"

namespace zel {

class SeriesHandler;
class SeriesRun;

class Outputter {
 public:
  Outputter() = default;
  virtual ~Outputter();
  Outputter(const Outputter&) = delete;
  Outputter& operator=(const Outputter&) = delete;

  // The files the writer writes for the series under the output name `name`, its volumes
  // told apart by `suffixes`.
  virtual std::vector<OutputFile> ListFiles(SeriesHandler& handler, const std::string& name,
                                            const VolumeSuffixes& suffixes) const = 0;
  // Writes series `uid`, read by `handler`, as `plan` names it into the directory `dir`
  // (ending in "/") as one series of a run: `series` confirms every file and keeps what
  // became of the files and a refusal. 1 when done, 0 for an empty UID or a refused series.
  // The workers of a run write their series with one writer at once: it changes nothing of
  // its own.
  virtual int ConvertSeries(const std::string& uid, SeriesHandler& handler, const OutputPlan& plan,
                            const std::string& dir, SeriesRun& series) const = 0;

 protected:
  // The pixel type the series is read in (see GetPixelType); false for an empty UID and for
  // a series whose pixel type cannot be read (refused in `series`).
  static bool GetConvertibleType(const std::string& uid, const SeriesHandler& handler, SeriesRun& series,
                                 PixelType& type, int* bits = nullptr);
};

}  // namespace zel
