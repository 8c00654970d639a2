// The files of a series that its readers write ahead under their temporary names, where no
// question can arise (SeriesRun::WritesAhead), while the series' own thread confirms, reports
// and queues them in volume order. A file not written ahead is written there, as it is
// without readers; either way it holds the same bytes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "output/files/FileWriter.h"

namespace zel {

class SeriesRun;

class WrittenAhead {
 public:
  explicit WrittenAhead(SeriesRun& series);

  // Whether the readers write ahead.
  bool Enabled() const { return enabled; }
  // On a reader, when Enabled: writes `path` in the folder `dir` with `write`, under its
  // temporary name, and keeps it; not when something is at `path` already. The folder is made
  // first, quietly: where that fails, so does the file, and the series' thread reports it when
  // it writes the file itself.
  void Write(const std::string& dir, const std::string& path, const std::function<void(FileWriter&)>& write);
  // On the series' thread, for `path` in its turn: asks whether it may be written, then
  // gives the file written ahead, or writes it now with `write`; finished (a failure is
  // reported then), waiting to be put in place (PendingFiles). Null when it is not written:
  // "No" or "Cancel", or a failure; `cannotCreate`, when given, is said as an error for a
  // file that cannot be created.
  std::unique_ptr<FileWriter> Take(const std::string& path, const std::function<void(FileWriter&)>& write,
                                   const std::string& cannotCreate = std::string());

 private:
  SeriesRun& series;
  const bool enabled;
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<FileWriter>> files;  // by path
};

}  // namespace zel
