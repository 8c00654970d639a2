#include "output/files/WrittenAhead.h"

#include <sys/stat.h>

#include <utility>

#include "run/SeriesRun.h"

namespace zel {

WrittenAhead::WrittenAhead(SeriesRun& series) : series(series) {}

void WrittenAhead::Write(const std::string& path, const WriteFile& write) {
  struct stat existing {};
  if (::lstat(path.c_str(), &existing) == 0) return;
  std::unique_ptr<FileWriter> file = FileWriter::Ahead(path);
  if (!file) return;
  write(*file);
  file->Finish();
  std::lock_guard<std::mutex> lock(mutex);
  files[path] = std::move(file);
}

std::unique_ptr<FileWriter> WrittenAhead::Take(const std::string& path, const WriteFile& write,
                                               const std::string& cannotCreate) {
  std::unique_ptr<FileWriter> file;
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto written = files.find(path);
    if (written != files.end()) {
      file = std::move(written->second);
      files.erase(written);
    }
  }
  // A file that may not be written is dropped with its temporary.
  if (!(file ? series.ConfirmWrittenAhead(path) : series.ConfirmOverwrite(path))) return nullptr;
  if (file) return file->Attach(series) ? std::move(file) : nullptr;
  return FileWriter::Written(path, series, write, cannotCreate);
}

}  // namespace zel
