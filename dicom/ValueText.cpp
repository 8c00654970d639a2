/*
 * Searches, trims and splits value texts, leaving the input unchanged.
 */
#include "dicom/ValueText.h"

namespace zel {

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::string TrimSpaces(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  // Nothing but spaces, or nothing at all; past here a last non-space exists.
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Empty values are kept: "1\2\" gives "1", "2" and "", and an empty text gives one empty value.
std::vector<std::string> SplitValues(const std::string& text) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find('\\', start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

}  // namespace zel
