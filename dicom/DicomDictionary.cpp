#include "dicom/DicomDictionary.h"

#include <unistd.h>
#include <wx/log.h>

#include <cctype>
#include <fstream>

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

DicomDictionary::DicomDictionary(const std::string& fileName)
    : DicomDictionary(fileName, ExecutableDirectory()) {}

DicomDictionary::DicomDictionary(const std::string& fileName, const std::string& directory)
    : fileName(fileName), defaultEntry(DicomTag(0, 0), "UN") {
  Load(directory + "/" + fileName);
}

void DicomDictionary::Load(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  byName.reserve(8192);  // the generic dictionary's 6000 names without growing
  // A last line without a line feed meets the end of the file and is not loaded.
  while (std::getline(file, line) && !file.eof()) {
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
    byTag[entry.tag] = entry;
    byName[name] = std::move(entry);
  }
}

DicomElement DicomDictionary::Lookup(const std::string& name) const { return Entry(name); }

const DicomElement& DicomDictionary::Entry(const std::string& name) const {
  if (byName.empty()) {
    wxLogError("Dictionary file %s empty or missing", fileName);
    return defaultEntry;
  }
  auto found = byName.find(name);
  if (found == byName.end()) {
    wxLogError("%s not in dictionary", name);
    return defaultEntry;
  }
  return found->second;
}

DicomElement DicomDictionary::Lookup(const DicomTag& tag) const {
  if (byTag.empty()) wxLogError("Dictionary file %s empty or missing", fileName);
  auto found = byTag.find(tag);
  if (found == byTag.end()) return DicomElement(tag, "UN", "unknown");
  return found->second;
}

DicomTag DicomDictionary::LookupTag(const std::string& name) const { return Lookup(name).tag; }

std::vector<std::string> DicomDictionary::GetNames() const {
  std::vector<std::string> names;
  names.reserve(byTag.size());
  for (const auto& entry : byTag) names.push_back(entry.second.description);
  return names;
}

// Loaded once and kept to the end of the process: taking 12,000 entries apart at exit would
// only cost time (a sixth of a short run's).
const DicomDictionary& GenericDictionary() {
  static const DicomDictionary& dictionary = *new DicomDictionary("generic.txt");
  return dictionary;
}

const DicomDictionary& NumarisDictionary() {
  static const DicomDictionary& dictionary = *new DicomDictionary("numaris.txt");
  return dictionary;
}

std::string ExecutableDirectory() {
  std::string path(4096, '\0');
  ssize_t length = ::readlink("/proc/self/exe", &path[0], path.size());
  if (length <= 0) return ".";
  path.resize(static_cast<size_t>(length));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string() : path.substr(0, slash);
}

}  // namespace zel
