#include "Entries.h"

#include "dicom/DicomDictionary.h"

#include <stdexcept>

namespace testsupport {
namespace {

zel::DicomElement EntryOf(const zel::DicomDictionary& dictionary, const std::string& name) {
  zel::ProblemList said;
  const zel::DicomElement entry = dictionary.Lookup(name, said);
  if (!said.Take().empty()) throw std::logic_error(name + " is not in the tables compiled in");
  return entry;
}

}  // namespace

zel::DicomElement GenericEntry(const std::string& name) { return EntryOf(zel::GenericDictionary(), name); }

zel::DicomElement NumarisEntry(const std::string& name) { return EntryOf(zel::NumarisDictionary(), name); }

}  // namespace testsupport
