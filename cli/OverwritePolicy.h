// How the command-line tool answers the core's question whether an existing output file
// may be replaced: always, never (saying so), or by asking on the terminal. It answers one
// question at a time; what an answer means for the rest of the run is the core's business.
#pragma once

#include "series/UserInteraction.h"

#include <istream>
#include <set>
#include <string>

namespace zel {

class Console;

class OverwritePolicy : public UserInteraction {
 public:
  enum class Mode { Ask, Always, Never };

  // In Ask mode questions go to `console` and answers are read from `answers`, one a line.
  OverwritePolicy(Mode mode, Console& console, std::istream& answers);

  int AskOverwrite(const std::string& path) override;

  // Existing files the answers kept (No, Cancel, or the never policy).
  int Kept() const { return kept; }
  // Paths answered Yes or Yes to All.
  const std::set<std::string>& Replaced() const { return replaced; }
  bool Cancelled() const { return cancelled; }

 private:
  int Ask(const std::string& path);

  Mode mode;
  Console& console;
  std::istream& answers;
  int kept = 0;
  std::set<std::string> replaced;
  bool cancelled = false;
};

}  // namespace zel
