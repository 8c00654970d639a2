/*
 * Independent helpers for checking written files; an unreadable file gives an empty string, but a
 * number read past the end throws.
 */
#include "FileBytes.h"

#include <fstream>

namespace testsupport {

std::string ReadFileBytes(const std::string& path) {
  // Opening at the end lets tellg give the size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

uint16_t Little16(const std::string& bytes, size_t offset) {
  // Without the unsigned casts, bytes from 0x80 up could sign-extend and spoil the result. Bytes
  // 34 12 give 0x1234.
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes.at(offset)) |
                               static_cast<unsigned char>(bytes.at(offset + 1)) << 8);
}

std::vector<std::string> SplitCrLfLines(const std::string& text, bool* clean) {
  std::vector<std::string> lines;
  bool ok = true;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    // An unterminated last line is kept but not clean: "a\r\nb" gives "a", "b" and false.
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      ok = false;
      break;
    }
    std::string line = text.substr(start, end - start);
    if (line.find_first_of("\r\n") != std::string::npos) ok = false;
    lines.push_back(line);
    start = end + 2;
  }
  if (clean) *clean = ok;
  return lines;
}

}  // namespace testsupport
