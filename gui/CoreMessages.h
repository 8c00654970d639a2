// How the desktop program shows what the core says: refusals, errors and the warnings shown
// as errors in the program's error messages, notices as warnings, status lines in the status
// bar, through wxWidgets' log, each when it is said.
#pragma once

#include <vector>

#include "dicom/Problem.h"

namespace zel {

void ShowMessage(const Problem& message);
void ShowMessages(const std::vector<Problem>& messages);

// A sink that shows every problem as it is said.
class ShownProblems : public ProblemSink {
 public:
  void Say(Problem problem) override { ShowMessage(problem); }
};

}  // namespace zel
