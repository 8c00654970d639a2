#include "cli/InputFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace zel {
namespace {

// Every file below `folder`, hidden ones too. Links to folders are not followed: a loop
// of links would never end. Folders that cannot be read are reported and left out.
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

// A folder's files in byte-wise path order, so that runs are repeatable whatever order the
// file system lists them in.
void WalkFolder(const std::string& folder, bool checkExtension, InputFiles& out) {
  std::vector<std::string> found;
  Walk(folder, found, out.problems);
  std::sort(found.begin(), found.end());
  for (std::string& path : found) out.files.push_back({std::move(path), checkExtension});
}

}  // namespace

InputFiles CollectInputFiles(const std::vector<std::string>& arguments, bool anyExtension) {
  InputFiles out;
  for (const std::string& argument : arguments) {
    std::error_code error;
    fs::file_status status = fs::status(argument, error);
    if (fs::is_directory(status)) {
      WalkFolder(argument, !anyExtension, out);
    } else if (fs::exists(status)) {
      out.files.push_back({fs::absolute(argument, error).lexically_normal().string(), false});
    } else {
      out.problems.push_back(argument + ": no such file or folder");
    }
  }
  return out;
}

}  // namespace zel
