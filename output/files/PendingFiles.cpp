/*
 * Holds finished files in two queues and closes them in one later pass. Write makes the file
 * itself, while Add takes one that is already made and finishes it. Clearing a queue destroys its
 * writers, and their destructors remove the temporaries not yet renamed.
 */
#include "output/files/PendingFiles.h"

#include <utility>

namespace zel {

PendingFiles::PendingFiles(SeriesRun& series) : series(series) {}

bool PendingFiles::Write(const std::string& path, const WriteFile& write, const std::string& cannotCreate,
                         Placing placing) {
  std::unique_ptr<FileWriter> file = FileWriter::Written(path, series, write, cannotCreate);
  if (!file) return false;
  (placing == Placing::Last ? last : inTurn).push_back(std::move(file));
  return true;
}

void PendingFiles::Add(std::unique_ptr<FileWriter> file, Placing placing) {
  if (file->Finish()) (placing == Placing::Last ? last : inTurn).push_back(std::move(file));
}

void PendingFiles::PutInPlace() {
  for (std::vector<std::unique_ptr<FileWriter>>* files : {&inTurn, &last}) {
    // The result is not needed: a file that fails here has reported itself, and the next ones
    // still go into place.
    for (const std::unique_ptr<FileWriter>& file : *files) file->Close();
    files->clear();
  }
}

void PendingFiles::Drop() {
  inTurn.clear();
  last.clear();
}

}  // namespace zel
