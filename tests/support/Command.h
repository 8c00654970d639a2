// Runs programs for tests: a shell command for its standard output, a program with its
// exit status and both output streams, or a program on a pseudo-terminal.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

std::string RunCommand(const std::string& command);
// A path quoted for the shell.
std::string Quote(const std::string& path);
// The path of the program `name` found on the search path; empty when it is not installed.
std::string FindProgram(const std::string& name);

struct ProgramResult {
  int status = -1;  // the exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs argv[0] (a path) with the arguments, `input` on its standard input, in
// `workingDirectory` (empty: the current one).
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& input = "",
                         const std::string& workingDirectory = "");
// The same as the user nobody when the test runs as root (see DropRootPrivileges); status
// 126 when the privileges could not be dropped.
ProgramResult RunProgramUnprivileged(const std::vector<std::string>& argv, const std::string& input = "",
                                     const std::string& workingDirectory = "");

// A program whose standard input, output and error are a pseudo-terminal, as when a
// user starts it in a terminal window. What it writes (and the terminal echoes) is
// collected in Output().
class TerminalProgram {
 public:
  explicit TerminalProgram(const std::vector<std::string>& argv, const std::string& workingDirectory = "");
  ~TerminalProgram();
  TerminalProgram(const TerminalProgram&) = delete;
  TerminalProgram& operator=(const TerminalProgram&) = delete;

  // Reads until `text` appears in the output after the part an earlier call consumed;
  // false when the program ends (or falls silent for a minute) first.
  bool WaitFor(const std::string& text);
  void Type(const std::string& text);
  // Reads what is left and returns the exit status (-1 when it did not exit normally;
  // a program that hangs is killed).
  int Finish();
  const std::string& Output() const { return output; }

 private:
  bool ReadSome();

  pid_t pid = -1;
  int terminal = -1;
  std::string output;
  size_t consumed = 0;
  bool silent = false;  // the program said nothing for a minute: it hangs
};

}  // namespace testsupport
