// The files of a series written ahead under their temporary names, before anyone is asked
// about them: by its readers, where no question can arise (SeriesRun::WritesAhead), or as
// their content arrives volume by volume. The series' own thread confirms, reports and queues
// them in their turn. A file not written ahead is written then; either way it holds the same
// bytes.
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
  // The same for a file whose bytes arrive later: opened under its temporary name and kept,
  // to be written into and ended (End) before it is taken. Null where Write would not write.
  FileWriter* Open(const std::string& path);
  void End(FileWriter& file);
  // On the series' thread, for `path` in its turn: asks whether it may be written, then
  // gives the file written ahead, or writes it now with `write`; finished (a failure is
  // reported then), waiting to be put in place (PendingFiles). Null when it is not written:
  // "No" or "Cancel", or a failure; `cannotCreate`, when given, is said as an error for a file that
  // cannot be created.
  std::unique_ptr<FileWriter> Take(const std::string& path, const WriteFile& write,
                                   const std::string& cannotCreate = std::string());
  // Drops the files written ahead and not taken, with their temporaries; so does the
  // destructor.
  void Drop();

 private:
  SeriesRun& series;
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<FileWriter>> files;  // by path
};

}  // namespace zel
