// The data dictionary: symbolic element names to tags and VRs, and back.
// Loaded once from a text file beside the executable ("//" comments; one entry per
// line: NAME GROUP ELEMENT VR, group and element in hexadecimal).
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "dicom/DicomElement.h"
#include "dicom/DicomTag.h"

namespace zel {

class DicomDictionary {
 public:
  // Loads `fileName` from the directory of the running executable. Never fails: a file
  // that cannot be read leaves the dictionary empty, which every lookup then reports.
  explicit DicomDictionary(const std::string& fileName);
  // Loads `fileName` from `directory` (messages still name the bare `fileName`).
  DicomDictionary(const std::string& fileName, const std::string& directory);

  // Copy of the entry; the default entry (tag (0000,0000), VR "UN") for an unknown
  // name or an empty dictionary, after logging "%s not in dictionary" or
  // "Dictionary file %s empty or missing".
  DicomElement Lookup(const std::string& name) const;
  // The same without the copy, for the many questions a file is asked.
  const DicomElement& Entry(const std::string& name) const;
  // Copy of the entry; for an unknown tag an element with that tag, description
  // "unknown" and VR "UN" (an empty dictionary also logs the missing file).
  DicomElement Lookup(const DicomTag& tag) const;
  // The tag of Lookup(name).
  DicomTag LookupTag(const std::string& name) const;
  // The name of every tag, in tag order (a tag named twice: the later name).
  std::vector<std::string> GetNames() const;

 private:
  void Load(const std::string& path);

  std::string fileName;
  std::map<DicomTag, DicomElement> byTag;
  std::unordered_map<std::string, DicomElement> byName;  // asked for every value a file is asked
  DicomElement defaultEntry;
};

// The process-wide dictionaries of generic.txt and numaris.txt, loaded on first use.
const DicomDictionary& GenericDictionary();
const DicomDictionary& NumarisDictionary();

// The directory of the running executable, without a trailing "/".
std::string ExecutableDirectory();

}  // namespace zel
