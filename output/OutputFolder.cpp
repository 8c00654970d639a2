/*
 * Makes nothing when WaitForTurn returns false; a filesystem error comes back as a code, not as an
 * exception.
 */
#include "output/OutputFolder.h"

#include <filesystem>
#include <system_error>

#include "run/SeriesRun.h"

namespace zel {

void MakeOutputFolder(const std::string& dir, SeriesRun& series) {
  if (dir.empty() || !series.WaitForTurn()) return;
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) series.FolderNotMade(dir, error.message());
}

}  // namespace zel
