#include "output/files/OutputFolder.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "run/SeriesRun.h"

namespace zel {
namespace {

namespace fs = std::filesystem;

// "out/DOE^JOHN/4711_7" for "out/DOE^JOHN/4711_7/".
std::string Shown(const std::string& dir) {
  return dir.size() > 1 && dir.back() == '/' ? dir.substr(0, dir.size() - 1) : dir;
}

}  // namespace

OutputFolder::OutputFolder(std::string dir) : dir(std::move(dir)) {}

bool OutputFolder::MakeFolders(std::string& reason) {
  // The folders missing, from the innermost out; made one by one from the outermost in, so
  // that only a folder this call made is kept as made (another series of the run may make
  // the same parents at the same time).
  std::vector<fs::path> missing;
  bool plain = true;
  std::error_code error;
  for (fs::path folder = fs::path(Shown(dir)); !folder.empty(); folder = folder.parent_path()) {
    const fs::file_status status = fs::status(folder, error);
    if (status.type() != fs::file_type::not_found) {
      plain = fs::is_directory(status);
      break;
    }
    missing.push_back(folder);
    if (folder == folder.parent_path()) break;
  }
  error.clear();
  std::lock_guard<std::mutex> lock(mutex);
  for (auto folder = missing.rbegin(); plain && folder != missing.rend(); ++folder) {
    if (fs::create_directory(*folder, error)) made.push_back(folder->string());
    if (error) break;
  }
  // Whatever stood in the way, the library's own walk says it as it always said it (and makes
  // the rest when the way cleared meanwhile).
  if (!plain || error) {
    error.clear();
    fs::create_directories(dir, error);
  }
  if (error) reason = error.message();
  return !error;
}

void OutputFolder::Make(SeriesRun& series) {
  if (dir.empty() || !series.WaitForTurn()) return;
  std::string reason;
  if (!MakeFolders(reason)) {
    series.Fail("Cannot create folder " + Shown(dir) + ": " + reason);
    series.FolderNotMade(dir, reason);
  } else if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    series.Fail("Cannot write in folder " + Shown(dir) + ": " + std::generic_category().message(errno));
  }
}

void OutputFolder::MakeQuietly() {
  std::string ignored;
  if (!dir.empty()) MakeFolders(ignored);
}

void OutputFolder::RemoveEmptyMade() {
  std::lock_guard<std::mutex> lock(mutex);
  while (!made.empty() && ::rmdir(made.back().c_str()) == 0) made.pop_back();
  made.clear();
}

}  // namespace zel
