// The files of a series that its readers write ahead under their temporary names, where no
// question can arise (SeriesRun::WritesAhead), while the series' own thread confirms, reports
// and queues them in volume order. A file not written ahead is written there, as it is
// without readers; either way it holds the same bytes.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "output/files/PendingFiles.h"

namespace zel {

class SeriesRun;

class WrittenAhead {
 public:
  explicit WrittenAhead(SeriesRun& series);

  // On a reader: writes `path` with `write`, under its temporary name, and keeps it; not when
  // something is at `path` already (whether that may be replaced is for the series' thread to
  // ask: it writes that file itself once it may), nor where no temporary can be made. Its
  // folder is there, or writing it ahead fails quietly.
  void Write(const std::string& path, const WriteFile& write);
  // On the series' thread, for `path` in its turn: asks whether it may be written, then
  // gives the file written ahead, or writes it now with `write`; finished (a failure is
  // reported then), waiting to be put in place (PendingFiles). Null when it is not written:
  // "No" or "Cancel", or a failure; `cannotCreate`, when given, is logged for a file that
  // cannot be created.
  std::unique_ptr<FileWriter> Take(const std::string& path, const WriteFile& write,
                                   const std::string& cannotCreate = std::string());
  // Files written ahead and not taken are dropped with their temporaries.

 private:
  SeriesRun& series;
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<FileWriter>> files;  // by path
};

}  // namespace zel
