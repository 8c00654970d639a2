/*
 * Walks a folder tree depth first, with one set of visited folders and two result lists shared by
 * the whole recursion, then sorts the paths found.
 */
#include "convert/FolderFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace zel {
namespace {

// A folder as the file system knows it, whatever path leads there.
using FolderIdentity = std::pair<dev_t, ino_t>;

void Walk(const fs::path& folder, std::set<FolderIdentity>& visited, std::vector<std::string>& found,
          std::vector<std::string>& problems) {
  struct stat info;
  // When stat fails the walk goes on, so that opening the folder below reports the reason.
  if (::stat(folder.c_str(), &info) == 0 && !visited.insert({info.st_dev, info.st_ino}).second) return;
  std::error_code error;
  fs::directory_iterator it(folder, error), end;
  if (error) {
    problems.push_back(folder.string() + ": " + error.message());
    return;
  }
  // Entries in name order, so that a folder reached by two paths is always reached by the
  // same one first.
  std::vector<fs::directory_entry> entries;
  // A failed increment turns the iterator into the end, so the loop stops and the entries read
  // before it are kept.
  for (; it != end; it.increment(error)) entries.push_back(*it);
  if (error) problems.push_back(folder.string() + ": " + error.message());
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path().native() < b.path().native(); });
  for (const fs::directory_entry& entry : entries) {
    std::error_code ignored;
    if (entry.is_directory(ignored)) {
      Walk(entry.path(), visited, found, problems);
    } else if (entry.is_regular_file(ignored)) {
      found.push_back(entry.path().string());
    }
  }
}

}  // namespace

std::string NoDicomFilesText(const std::string& folder, size_t files) {
  return folder + ": no DICOM files among " + std::to_string(files) + (files == 1 ? " file" : " files");
}

std::vector<std::string> ListFolderFiles(const std::string& folder, std::vector<std::string>& problems) {
  std::vector<std::string> found;
  std::set<FolderIdentity> visited;
  Walk(folder, visited, found, problems);
  // Walk order is not path order: folder "a" is walked before file "a.txt", yet "a.txt" sorts
  // before "a/x" because '.' precedes '/'.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace zel
