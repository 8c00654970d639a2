#include "convert/FolderFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace zel {
namespace {

void Walk(const fs::path& folder, std::vector<std::string>& found, std::vector<std::string>& problems) {
  std::error_code error;
  fs::directory_iterator it(folder, error), end;
  if (error) {
    problems.push_back(folder.string() + ": " + error.message());
    return;
  }
  for (; it != end; it.increment(error)) {
    std::error_code ignored;
    if (it->is_directory(ignored)) {
      if (!it->is_symlink(ignored)) Walk(it->path(), found, problems);
    } else if (it->is_regular_file(ignored)) {
      found.push_back(it->path().string());
    }
  }
  if (error) problems.push_back(folder.string() + ": " + error.message());
}

}  // namespace

std::vector<std::string> ListFolderFiles(const std::string& folder, std::vector<std::string>& problems) {
  std::vector<std::string> found;
  Walk(folder, found, problems);
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace zel
