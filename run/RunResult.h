// What a conversion run reports: for every series it started, what became of its files and
// whether it was refused, and whether the run was cancelled.
#pragma once

#include <string>
#include <vector>

namespace zel {

// A file or folder that could not be made, with the system's (or the writer's) reason.
struct FileProblem {
  std::string path;
  std::string reason;
};

struct SeriesResult {
  std::string uid;
  // Files written in full.
  std::vector<std::string> written;
  // Existing files left as they were by the answer "No", "Cancel" or the policy.
  std::vector<std::string> kept;
  // Files that could not be created or written.
  std::vector<FileProblem> failed;
  // Output folders that could not be made; the files that then could not be created are
  // in `failed` as well.
  std::vector<FileProblem> foldersNotMade;
  // The series was refused (nothing more of it is written), and the line that said why.
  bool refused = false;
  std::string refusal;
  // The error lines logged while the series was written, the refusal and the failures
  // included, and the lines shown as errors that do not fail the series.
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  // The run was cancelled while this series was written.
  bool cancelled = false;
};

// The files of a series that were not written: those that failed, and for a refused series
// also those of its `listed` files that were neither written, kept nor failed.
int FilesNotWritten(const SeriesResult& series, int listed);

struct RunResult {
  // The series the run started, in run order.
  std::vector<SeriesResult> series;
  bool cancelled = false;
};

}  // namespace zel
