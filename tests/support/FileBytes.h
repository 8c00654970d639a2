// Reading what a test wrote: a file's bytes, little-endian numbers in them, its lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// The whole file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
uint16_t Little16(const std::string& bytes, size_t offset);
// The lines of a text whose lines end in CR LF; false in `clean` when a line ends otherwise.
std::vector<std::string> SplitCrLfLines(const std::string& text, bool* clean = nullptr);

}  // namespace testsupport
