#include "dicom/DictionaryText.h"

#include <cctype>
#include <string>

namespace zel {
namespace {

// A whole word of hexadecimal digits with a 16-bit value.
bool ParseHex16(const std::string& word, uint16_t& out) {
  if (word.empty() || word.size() > 4) return false;
  unsigned value = 0;
  for (char c : word) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                   ? c - '0'
                                                   : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
  }
  out = static_cast<uint16_t>(value);
  return true;
}

// The next word of `line` from `at` on, as a stream's >> reads it: leading whitespace
// skipped, up to the next whitespace; empty at the end of the line. (A string stream per
// line made loading the generic dictionary the largest start-up cost.)
std::string NextWord(const std::string& line, size_t& at) {
  while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
  const size_t start = at;
  while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at]))) ++at;
  return line.substr(start, at - start);
}

}  // namespace

std::vector<DicomElement> ReadDictionaryLines(std::istream& text) {
  std::vector<DicomElement> entries;
  std::string line;
  // A last line without a line feed meets the end of the file and is not read.
  while (std::getline(text, line) && !text.eof()) {
    if (line.empty() || line.compare(0, 2, "//") == 0) continue;
    size_t at = 0;
    const std::string name = NextWord(line, at);
    const std::string group = NextWord(line, at);
    const std::string element = NextWord(line, at);
    DicomElement entry;
    // Lines without a name, group and element in hexadecimal (a line of blanks
    // among them) give no entry.
    if (name.empty() || !ParseHex16(group, entry.tag.group) || !ParseHex16(element, entry.tag.element)) {
      continue;
    }
    entry.vr = NextWord(line, at);
    entry.description = name;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace zel
