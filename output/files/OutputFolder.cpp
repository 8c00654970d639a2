#include "output/files/OutputFolder.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "run/SeriesRun.h"

namespace zel {
namespace {

// "out/DOE^JOHN/4711_7" for "out/DOE^JOHN/4711_7/".
std::string Shown(const std::string& dir) {
  return dir.size() > 1 && dir.back() == '/' ? dir.substr(0, dir.size() - 1) : dir;
}

}  // namespace

void MakeOutputFolder(const std::string& dir, SeriesRun& series) {
  if (dir.empty() || !series.WaitForTurn()) return;
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    series.Fail("Cannot create folder " + Shown(dir) + ": " + error.message());
    series.FolderNotMade(dir, error.message());
  } else if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    series.Fail("Cannot write in folder " + Shown(dir) + ": " + std::generic_category().message(errno));
  }
}

}  // namespace zel
