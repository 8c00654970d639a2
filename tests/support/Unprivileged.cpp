/*
 * Runs work in a forked child that first gives up root, and carries its text back to the parent
 * through a pipe, with the exit status deciding whether that text counts.
 */
#include "Unprivileged.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace testsupport {
namespace {

const uid_t kNobody = 65534;

bool WriteAll(int fd, const std::string& text) {
  // write may accept only part of the text, so the loop resumes after the bytes already sent.
  for (size_t written = 0; written < text.size();) {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool DropRootPrivileges() {
  if (geteuid() != 0) return true;
  // The user ID goes last, because changing groups needs the privileges it gives up.
  return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 && geteuid() == kNobody;
}

std::string RunUnprivileged(const std::function<std::string()>& work) {
  int channel[2];
  if (pipe(channel) != 0) return "child failed";
  const pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    const bool dropped = DropRootPrivileges();
    const bool sent = dropped && WriteAll(channel[1], work());
    // _exit skips the exit handlers and stdio buffers inherited from the parent.
    _exit(sent ? 0 : 1);
  }
  // While the parent holds this end open, read would never report end of file.
  close(channel[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(channel[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "child failed";
}

void OpenToEveryone(const std::string& path) { chmod(path.c_str(), 0755); }

}  // namespace testsupport
