// The files a writer has written of a series, each whole under its temporary name, waiting
// to go into place together once every volume of the series was read: a series refused on
// the way (a file that turns out not to decode) leaves none of its files, and whatever was
// under their names as it was.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output/files/FileWriter.h"

namespace zel {

class SeriesRun;

// What goes into a file: its bytes, written into the writer given.
using WriteFile = std::function<void(FileWriter&)>;

// Where a pending file goes among the others when they are put in place: in the order the
// files were kept, or after all of them (a project file that lists the others).
enum class Placing { InTurn, Last };

class PendingFiles {
 public:
  explicit PendingFiles(SeriesRun& series);

  // Writes `path` with `write` now and keeps it; the caller has confirmed it. False when it
  // is not kept: it cannot be created (`cannotCreate`, when given, is said as an error) or its writing
  // failed (reported).
  bool Write(const std::string& path, const WriteFile& write, const std::string& cannotCreate, Placing placing);
  // Finishes `file` (a failure is reported there, and the file is dropped) and keeps it.
  void Add(std::unique_ptr<FileWriter> file, Placing placing);
  // Puts the files kept in place: those placed in turn in the order they were kept, then the
  // others.
  void PutInPlace();
  // Drops the files kept, with their temporaries; so does the destructor.
  void Drop();

 private:
  SeriesRun& series;
  std::vector<std::unique_ptr<FileWriter>> inTurn;
  std::vector<std::unique_ptr<FileWriter>> last;
};

}  // namespace zel
