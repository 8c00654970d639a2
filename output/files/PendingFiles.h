// The files a writer has written of a series, each whole under its temporary name, waiting
// to go into place together once every volume of the series was read: a series refused on
// the way (a file that turns out not to decode) leaves none of its files, and whatever was
// under their names as it was.
#pragma once

#include <memory>
#include <vector>

#include "output/files/FileWriter.h"

namespace zel {

class PendingFiles {
 public:
  // Finishes `file` (a failure is reported there, and the file is dropped) and keeps it.
  void Add(std::unique_ptr<FileWriter> file);
  // Puts the files kept in place, in the order they were added.
  void PutInPlace();
  // Files still kept are dropped with their temporaries.

 private:
  std::vector<std::unique_ptr<FileWriter>> files;
};

}  // namespace zel
