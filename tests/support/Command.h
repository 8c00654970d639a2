// Runs a shell command and returns what it printed on standard output.
#pragma once

#include <string>

namespace testsupport {

std::string RunCommand(const std::string& command);
// A path quoted for the shell.
std::string Quote(const std::string& path);

}  // namespace testsupport
