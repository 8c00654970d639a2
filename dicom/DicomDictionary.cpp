/*
 * Answers dictionary questions from one entry table, which is filled either from a text file or
 * from the compiled-in one. Open picks the source and the constructors fill the table, after which
 * it is only read. Look-ups by name go through Entry, which reports a failure to the caller's sink
 * and falls back to a default entry instead of throwing. The two process-wide dictionaries look
 * for their files in the directory ExecutableDirectory gives.
 */
#include "dicom/DicomDictionary.h"

#include <unistd.h>

#include <fstream>

#include "dicom/DictionaryText.h"

namespace zel {
namespace {

// A file that cannot be opened reads as an empty one.
DictionaryEntries ReadFile(const std::string& path) {
  std::ifstream file(path);
  return DictionaryEntries(ReadDictionaryLines(file));
}

}  // namespace

DicomDictionary::DicomDictionary(const std::string& fileName, const std::string& directory)
    : fileName(fileName), entries(ReadFile(directory + "/" + fileName)), defaultEntry(DicomTag(0, 0), "UN") {}

DicomDictionary::DicomDictionary(const std::string& fileName, const BuiltinDictionary& table)
    : fileName(fileName), entries(table), defaultEntry(DicomTag(0, 0), "UN") {}

DicomDictionary DicomDictionary::Open(const std::string& fileName, const std::string& directory,
                                      const BuiltinDictionary& builtIn) {
  const std::string path = directory + "/" + fileName;
  // Existence alone decides. A file that is there but unreadable or without entries gives an empty
  // dictionary whose look-ups report errors; it does not fall back to the compiled-in table.
  if (::access(path.c_str(), F_OK) == 0) return DicomDictionary(fileName, directory);
  return DicomDictionary(fileName, builtIn);
}

Problem DicomDictionary::EmptyProblem() const {
  return {Problem::Kind::Error, fileName, "Dictionary file " + fileName + " empty or missing"};
}

DicomElement DicomDictionary::Lookup(const std::string& name, ProblemSink& said) const {
  return Entry(name, said);
}

// The reference points into this dictionary, at an entry or at defaultEntry, so it must not
// outlive the dictionary. An empty table is reported as such, not as an unknown name.
const DicomElement& DicomDictionary::Entry(const std::string& name, ProblemSink& said) const {
  if (entries.Empty()) {
    said.Say(EmptyProblem());
    return defaultEntry;
  }
  const DicomElement* found = entries.Named(name);
  if (!found) {
    said.Say({Problem::Kind::Error, fileName, name + " not in dictionary"});
    return defaultEntry;
  }
  return *found;
}

DicomElement DicomDictionary::Lookup(const DicomTag& tag, ProblemSink& said) const {
  // No early return is needed: an empty table has no match for the tag, so the "unknown" element
  // below is returned.
  if (entries.Empty()) said.Say(EmptyProblem());
  const DicomElement* found = entries.Tagged(tag);
  return found ? *found : DicomElement(tag, "UN", "unknown");
}

DicomTag DicomDictionary::LookupTag(const std::string& name, ProblemSink& said) const {
  return Lookup(name, said).tag;
}

std::vector<std::string> DicomDictionary::GetNames() const {
  std::vector<std::string> names;
  names.reserve(entries.TagCount());
  for (size_t i = 0; i < entries.TagCount(); ++i) names.push_back(entries.All()[i].description);
  return names;
}

// Made once and kept to the end of the process: taking 6000 entries apart at exit would
// only cost time. A function's static is made by one thread while any others wait, and
// only read afterwards.
const DicomDictionary& GenericDictionary() {
  static const DicomDictionary& dictionary =
      *new DicomDictionary(DicomDictionary::Open("generic.txt", ExecutableDirectory(), kBuiltinGeneric));
  return dictionary;
}

const DicomDictionary& NumarisDictionary() {
  static const DicomDictionary& dictionary =
      *new DicomDictionary(DicomDictionary::Open("numaris.txt", ExecutableDirectory(), kBuiltinNumaris));
  return dictionary;
}

std::string ExecutableDirectory() {
  std::string path(4096, '\0');
  ssize_t length = ::readlink("/proc/self/exe", &path[0], path.size());
  // readlink writes no terminating NUL, so its result is the only measure of the path; the buffer
  // is cut to it before the search for the slash.
  if (length <= 0) return ".";
  path.resize(static_cast<size_t>(length));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For an executable in the root directory the empty string is right, because Open adds the "/"
  // itself: "" gives "/generic.txt".
  return slash == 0 ? std::string() : path.substr(0, slash);
}

}  // namespace zel
