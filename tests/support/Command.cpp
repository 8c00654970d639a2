/*
 * Starts child programs for tests and collects what they write. There are three ways: a shell
 * command through popen, a forked program with a pipe for each standard stream, and a program on a
 * pseudo-terminal. Both forking ways end in Exec in the child and in ExitStatus in the parent, and
 * both give up on a program that stays silent too long. A TerminalProgram gathers its output in
 * one growing string, in which WaitFor moves a mark forward; Finish drains the rest before it
 * collects the exit status.
 */
#include "Command.h"

#include "Unprivileged.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace testsupport {
namespace {

// Waits at most this long for a program to say something, so that a broken program
// fails its test instead of hanging the run.
const int kSilenceMilliseconds = 60000;

// Runs in the forked child and never returns. It leaves through _exit, so the buffers and exit
// handlers copied from the test process are not run a second time. execv does not search PATH, and
// a relative argv[0] is resolved after the change of directory.
[[noreturn]] void Exec(const std::vector<std::string>& argv, const std::string& workingDirectory) {
  if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(127);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

// A signal can interrupt the wait, which is then repeated. A program ended by a signal has no exit
// status and gives -1.
int ExitStatus(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Standard error is not captured and the exit status is lost; pclose waits for the command on
// return.
std::string RunCommand(const std::string& command) {
  std::array<char, 4096> buffer;
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) out.append(buffer.data(), n);
  return out;
}

// Within single quotes only the quote itself needs care: it's becomes 'it'\''s'.
std::string Quote(const std::string& path) {
  std::string out = "'";
  for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string FindProgram(const std::string& name) {
  std::string path = RunCommand("command -v " + Quote(name) + " 2>/dev/null");
  while (!path.empty() && (path.back() == '\n' || path.back() == ' ')) path.pop_back();
  // A shell builtin or alias is no program to run.
  return path.empty() || path[0] != '/' ? std::string() : path;
}

namespace {

ProgramResult Run(const std::vector<std::string>& argv, const std::string& input,
                  const std::string& workingDirectory, bool unprivileged) {
  int in[2], out[2], err[2];
  ProgramResult result;
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return result;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The originals must go once they are duplicated: a child still holding the write end of its
    // own input would never see that input end.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (unprivileged && !DropRootPrivileges()) _exit(126);
    Exec(argv, workingDirectory);
  }
  // The parent drops the child's ends too, since end of file on the outputs comes only when no
  // process holds a write end.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // The program may stop reading early; writing must not kill the test then.
  std::signal(SIGPIPE, SIG_IGN);
  size_t written = 0;
  int inFd = in[1];
  // Closing at once lets a program that reads its input see the end immediately.
  if (input.empty()) {
    close(inFd);
    inFd = -1;
  }
  std::string* targets[2] = {&result.out, &result.err};
  int fds[2] = {out[0], err[0]};
  while (fds[0] >= 0 || fds[1] >= 0) {
    pollfd polls[3];
    int count = 0;
    // poll ignores negative descriptors and reports no events for them, so closed streams keep
    // their slots: 0 and 1 are the outputs, 2 is the input.
    for (int i = 0; i < 2; ++i) polls[count++] = {fds[i], POLLIN, 0};
    polls[count++] = {inFd, POLLOUT, 0};
    if (poll(polls, count, kSilenceMilliseconds) <= 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i] < 0 || !(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      ssize_t n = read(fds[i], buffer, sizeof buffer);
      if (n > 0) {
        targets[i]->append(buffer, static_cast<size_t>(n));
      } else {
        close(fds[i]);
        fds[i] = -1;
      }
    }
    if (inFd >= 0 && (polls[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(inFd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      // Closing after the last byte tells the program its input is complete. A failed write, as
      // when the program has stopped reading, ends the sending too.
      if (n <= 0 || written == input.size()) {
        close(inFd);
        inFd = -1;
      }
    }
  }
  // The loop can end with the input still open, when both outputs closed first.
  for (int fd : {fds[0], fds[1], inFd}) {
    if (fd >= 0) close(fd);
  }
  result.status = ExitStatus(pid);
  return result;
}

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& input,
                         const std::string& workingDirectory) {
  return Run(argv, input, workingDirectory, false);
}

ProgramResult RunProgramUnprivileged(const std::vector<std::string>& argv, const std::string& input,
                                     const std::string& workingDirectory) {
  return Run(argv, input, workingDirectory, true);
}

TerminalProgram::TerminalProgram(const std::vector<std::string>& argv, const std::string& workingDirectory) {
  pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) Exec(argv, workingDirectory);
}

// Finish sets pid to -1, so a program already collected is not signalled again; otherwise it is
// killed and reaped here.
TerminalProgram::~TerminalProgram() {
  if (pid > 0) {
    kill(pid, SIGKILL);
    ExitStatus(pid);
  }
  if (terminal >= 0) close(terminal);
}

// Appends one chunk of at most 4096 bytes. False means either the end or a timeout; only the
// timeout sets silent.
bool TerminalProgram::ReadSome() {
  if (terminal < 0) return false;
  pollfd polls = {terminal, POLLIN, 0};
  if (poll(&polls, 1, kSilenceMilliseconds) <= 0) {
    silent = true;
    return false;
  }
  char buffer[4096];
  ssize_t n = read(terminal, buffer, sizeof buffer);
  if (n <= 0) return false;  // the program has closed the terminal (EIO on Linux)
  output.append(buffer, static_cast<size_t>(n));
  return true;
}

// Text already read is searched before more is awaited. With "ab> ab> " in the output, two calls
// for "> " match at 2 and 6 and leave the mark at 4, then 8.
bool TerminalProgram::WaitFor(const std::string& text) {
  for (;;) {
    size_t found = output.find(text, consumed);
    if (found != std::string::npos) {
      consumed = found + text.size();
      return true;
    }
    if (!ReadSome()) return false;
  }
}

void TerminalProgram::Type(const std::string& text) {
  if (terminal >= 0 && write(terminal, text.data(), text.size()) < 0) return;
}

// Draining comes first, because a program blocked on a full terminal could not exit. One killed
// for silence returns -1.
int TerminalProgram::Finish() {
  while (ReadSome()) {
  }
  if (silent && pid > 0) kill(pid, SIGKILL);
  int status = pid > 0 ? ExitStatus(pid) : -1;
  pid = -1;
  return status;
}

}  // namespace testsupport
