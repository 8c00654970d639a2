// The data dictionary: symbolic element names to tags and VRs, and back. Compiled in from
// data/*.txt; a file of the same name beside the executable is read instead ("//" comments;
// one entry per line: NAME GROUP ELEMENT VR, group and element in hexadecimal).
//
// A look-up that fails says so in `said`, the problems of the work it is part of (the file
// being read, the series being asked), as an error: "Dictionary file <file> empty or
// missing" for every look-up in an empty dictionary, "<name> not in dictionary" for an
// unknown name.
#pragma once

#include <string>
#include <vector>

#include "dicom/BuiltinDictionaries.h"
#include "dicom/DicomElement.h"
#include "dicom/DicomTag.h"
#include "dicom/DictionaryEntries.h"
#include "dicom/Problem.h"

namespace zel {

class DicomDictionary {
 public:
  // Loads `fileName` from `directory` (problems still name the bare `fileName`). Never fails:
  // a file that cannot be read leaves the dictionary empty, which every lookup then reports.
  DicomDictionary(const std::string& fileName, const std::string& directory);
  // The table compiled in from data/`fileName`.
  DicomDictionary(const std::string& fileName, const BuiltinDictionary& table);
  // `fileName` from `directory` when there is a file of that name (readable or not), else
  // the table compiled in.
  static DicomDictionary Open(const std::string& fileName, const std::string& directory,
                              const BuiltinDictionary& builtIn);

  // Copy of the entry; the default entry (tag (0000,0000), VR "UN") for an unknown
  // name or an empty dictionary, which `said` is told.
  DicomElement Lookup(const std::string& name, ProblemSink& said) const;
  // The same without the copy, for the many questions a file is asked.
  const DicomElement& Entry(const std::string& name, ProblemSink& said) const;
  // Copy of the entry; for an unknown tag an element with that tag, description
  // "unknown" and VR "UN" (only an empty dictionary is a problem then).
  DicomElement Lookup(const DicomTag& tag, ProblemSink& said) const;
  // The tag of Lookup(name).
  DicomTag LookupTag(const std::string& name, ProblemSink& said) const;
  // The name of every tag, in tag order (a tag named twice: the later name).
  std::vector<std::string> GetNames() const;

 private:
  // The problem of every look-up in an empty dictionary.
  Problem EmptyProblem() const;

  std::string fileName;
  DictionaryEntries entries;
  DicomElement defaultEntry;
};

// The process-wide dictionaries of generic.txt and numaris.txt, made on first use: the file
// beside the executable when there is one, else the table compiled in.
const DicomDictionary& GenericDictionary();
const DicomDictionary& NumarisDictionary();

// The directory of the running executable, without a trailing "/".
std::string ExecutableDirectory();

}  // namespace zel
