// Permissions as an ordinary user meets them. Tests run as root in CI, and root reads and
// writes any file whatever its mode; these run the part of a test that needs a file it
// may not read, or a folder it may not write, as the user nobody instead.
#pragma once

#include <functional>
#include <string>

namespace testsupport {

// In a process that runs as root: becomes the user nobody (uid and gid 65534, no further
// groups), for good. Elsewhere nothing changes. False when that failed.
bool DropRootPrivileges();

// Runs `work` in a child process that has dropped root's privileges, and returns the text
// it returned; "child failed" when the child could not drop them or did not finish.
std::string RunUnprivileged(const std::function<std::string()>& work);

// Lets every user into the folder `path` (mode 0755); temporary folders are made 0700.
void OpenToEveryone(const std::string& path);

}  // namespace testsupport
