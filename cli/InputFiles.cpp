/*
 * Turns the command-line arguments into one flat list of files, expanding folders in place so that
 * the order of the arguments is kept, and gathers the problems as text instead of stopping.
 */
#include "cli/InputFiles.h"

#include <filesystem>
#include <system_error>

#include "convert/FolderFiles.h"

namespace fs = std::filesystem;

namespace zel {
namespace {

void WalkFolder(const std::string& folder, bool checkExtension, InputFiles& out) {
  // Taken before the push, so it is the folder's own position in the list.
  const int index = static_cast<int>(out.folders.size());
  out.folders.push_back(folder);
  for (std::string& path : ListFolderFiles(folder, out.problems))
    out.files.push_back({std::move(path), checkExtension, index});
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
      // Made absolute by text alone: in /data, "a/../b" becomes "/data/b". The folder index stays
      // -1.
      out.files.push_back({fs::absolute(argument, error).lexically_normal().string(), false});
    } else {
      out.problems.push_back(argument + ": no such file or folder");
    }
  }
  return out;
}

}  // namespace zel
