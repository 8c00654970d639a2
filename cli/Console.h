// The command-line tool's standard error: whole lines, questions, and one progress line that
// is redrawn in place when standard error is a terminal (and printed as plain lines when not).
#pragma once

#include <cstdio>
#include <string>

namespace zel {

class Console {
 public:
  // `quiet` drops status and progress lines; errors, notices and questions still appear.
  Console(std::FILE* stream, bool quiet);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  ~Console();

  bool IsTerminal() const { return terminal; }
  bool IsQuiet() const { return quiet; }

  // A line that is always shown (errors, notices).
  void Line(const std::string& text);
  // A line that --quiet drops (status texts, the summary).
  void Status(const std::string& text);
  // Replaces the progress line. On a terminal it is redrawn in place; otherwise each
  // text is written once as its own line.
  void Progress(const std::string& text);
  // Ends the progress line, leaving its last text on the screen.
  void EndProgress();
  // Text without a line end, for a question whose answer is read elsewhere.
  void Prompt(const std::string& text);

 private:
  void ClearProgress();
  void DrawProgress();
  std::string FitToWidth(const std::string& text) const;

  std::FILE* stream;
  bool quiet;
  bool terminal;
  std::string progress;
  bool progressShown = false;
};

}  // namespace zel
