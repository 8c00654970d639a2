#include "ReachableProgram.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "Unprivileged.h"
#include "dicom/CodecFamily.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// What the program opens from its own folder when it is there.
const char* const kCompanions[] = {zel::kCodecModuleFile, "generic.txt", "numaris.txt"};

}  // namespace

ReachableProgram::ReachableProgram(const std::string& program) {
  OpenToEveryone(dir.Path().string());
  const fs::path from = fs::path(program).parent_path();
  std::vector<std::pair<std::string, int>> needed;  // path, access mode
  std::error_code error;
  const std::string copy = dir.File(fs::path(program).filename().string());
  fs::copy_file(program, copy, error);
  if (error) {
    problem = "cannot copy " + program + " to " + copy + ": " + error.message();
    return;
  }
  fs::permissions(copy, fs::perms(0755), error);
  needed.emplace_back(copy, X_OK);
  for (const char* name : kCompanions) {
    if (!fs::exists(from / name)) continue;
    fs::copy_file(from / name, dir.File(name), error);
    if (error) {
      problem = "cannot copy " + (from / name).string() + " to " + dir.File(name) + ": " + error.message();
      return;
    }
    fs::permissions(dir.File(name), fs::perms(0644), error);
    needed.emplace_back(dir.File(name), R_OK);
  }
  // access() asks as the real user, nobody's in the child; it also refuses to run a file
  // on a file system mounted noexec.
  problem = RunUnprivileged([&] {
    for (const auto& [file, mode] : needed) {
      if (access(file.c_str(), mode) != 0) {
        return "the user nobody cannot " + std::string(mode == X_OK ? "run " : "read ") + file + ": " +
               std::strerror(errno);
      }
    }
    return std::string();
  });
  if (problem == "child failed") problem = "no process could run as the user nobody to try " + copy;
  if (problem.empty()) path = copy;
}

}  // namespace testsupport
