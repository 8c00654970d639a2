// What a conversion run reports: for every series it started, what became of its files and
// whether it was refused, and whether the run was cancelled.
#pragma once

#include <string>
#include <vector>

#include "dicom/Problem.h"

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
  // Everything the series said while it was written, in order: its refusal, its error
  // and warning lines, its status lines.
  std::vector<Problem> messages;
  // The run was cancelled while this series was written.
  bool cancelled = false;

  // The texts of the messages that fail the series (the refusal and the errors), and of
  // those that fail nothing but are no status (the warnings and the notices), in order.
  std::vector<std::string> Errors() const;
  std::vector<std::string> Warnings() const;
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
