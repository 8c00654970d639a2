// The command-line tool's side of the core's messages: errors, warnings and notices as lines
// on standard error, status lines there too unless --quiet, each as the core wrote it. It
// counts the failures, so that the tool can tell whether adding and choosing the files went
// cleanly.
#pragma once

#include <vector>

#include "dicom/Problem.h"

namespace zel {

class Console;

class ConsoleLog {
 public:
  explicit ConsoleLog(Console& console) : console(console) {}
  ConsoleLog(const ConsoleLog&) = delete;
  ConsoleLog& operator=(const ConsoleLog&) = delete;

  void Show(const Problem& message);
  void Show(const std::vector<Problem>& messages);

  // Refusals and errors shown so far.
  int Failures() const { return failures; }

 private:
  Console& console;
  int failures = 0;
};

}  // namespace zel
