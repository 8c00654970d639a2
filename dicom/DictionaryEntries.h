// A data dictionary's entries as its lookups ask them: one entry per tag, in tag order, for
// the lookups by tag, and a hash table of the names for the lookups by name. Read-only once
// made, so any number of threads may ask it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dicom/BuiltinDictionaries.h"
#include "dicom/DicomElement.h"

namespace zel {

class DictionaryEntries {
 public:
  DictionaryEntries() = default;
  // From the entries of a dictionary text's lines, in the order of the lines: a tag on
  // several lines keeps the last line's entry, and so does a name.
  explicit DictionaryEntries(std::vector<DicomElement> lines);
  // From a table compiled in.
  explicit DictionaryEntries(const BuiltinDictionary& table);

  bool Empty() const { return entries.empty(); }
  // The entry of the last line with this name or tag; nullptr when none has it.
  const DicomElement* Named(const std::string& name) const;
  const DicomElement* Tagged(const DicomTag& tag) const;

  // The layout, for the table compiled in: `All()` holds the entry of every tag in tag
  // order (`TagCount()` of them), then the entries only a name leads to (a line whose tag
  // a later line took); `NameSlots()` is a table of a power-of-two size, at least twice the
  // number of names, of an entry's index + 1 (0 for a free slot): a name is at the slot of
  // its hash or in the next slots that follow.
  const std::vector<DicomElement>& All() const { return entries; }
  size_t TagCount() const { return tagCount; }
  const std::vector<uint32_t>& NameSlots() const { return nameSlots; }

 private:
  std::vector<DicomElement> entries;
  size_t tagCount = 0;
  std::vector<uint32_t> nameSlots;
};

}  // namespace zel
