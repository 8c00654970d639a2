// How the command-line tool answers the core's question whether an existing output file
// may be replaced: always, never (saying so, in a notice of the series), or by asking on the
// terminal. It answers one question at a time; what an answer means for the rest of the run
// is the core's business.
#pragma once

#include "run/RunContext.h"

#include <istream>
#include <string>

namespace zel {

class Console;

class OverwritePolicy {
 public:
  enum class Mode { Ask, Always, Never };

  // In Ask mode questions go to `console` and answers are read from `answers`, one a line.
  // `chosen`: the mode was given with --overwrite, not taken for want of a terminal; the
  // line that says a file was kept names the option only then, and else how to replace it.
  OverwritePolicy(Mode mode, bool chosen, Console& console, std::istream& answers);

  // Always and Never answer at once, from any thread; Ask asks on the terminal.
  OverwriteReply AskOverwrite(const std::string& path);
  bool AsksTheUser() const { return mode == Mode::Ask; }

 private:
  OverwriteAnswer Ask(const std::string& path);

  Mode mode;
  bool chosen;
  Console& console;
  std::istream& answers;
};

}  // namespace zel
