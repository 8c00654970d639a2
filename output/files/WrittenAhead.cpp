/*
 * Keeps files written ahead in a map by path, filled by Write and Open and emptied by Take or
 * Drop. The mutex guards only the map: bytes are written outside it, so readers do not wait for
 * one another's output.
 */
#include "output/files/WrittenAhead.h"

#include <sys/stat.h>

#include <utility>

#include "run/SeriesRun.h"

namespace zel {

WrittenAhead::WrittenAhead(SeriesRun& series) : series(series) {}

void WrittenAhead::Write(const std::string& path, const WriteFile& write) {
  FileWriter* file = Open(path);
  if (!file) return;
  write(*file);
  End(*file);
}

FileWriter* WrittenAhead::Open(const std::string& path) {
  struct stat existing {};
  // lstat does not follow links, so even a dangling symbolic link counts as something at the path.
  if (::lstat(path.c_str(), &existing) == 0) return nullptr;
  std::unique_ptr<FileWriter> file = FileWriter::Ahead(path);
  if (!file) return nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  return (files[path] = std::move(file)).get();
}

void WrittenAhead::End(FileWriter& file) { file.Finish(); }

std::unique_ptr<FileWriter> WrittenAhead::Take(const std::string& path, const WriteFile& write,
                                               const std::string& cannotCreate) {
  std::unique_ptr<FileWriter> file;
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto written = files.find(path);
    if (written != files.end()) {
      // Taken out of the map first, so the lock is not held during the question below and a
      // refusal destroys the writer on return.
      file = std::move(written->second);
      files.erase(written);
    }
  }
  // A file that may not be written is dropped with its temporary.
  if (!(file ? series.ConfirmWrittenAhead(path) : series.ConfirmOverwrite(path))) return nullptr;
  if (file) return file->Attach(series) ? std::move(file) : nullptr;
  return FileWriter::Written(path, series, write, cannotCreate);
}

void WrittenAhead::Drop() {
  std::lock_guard<std::mutex> lock(mutex);
  files.clear();
}

}  // namespace zel
