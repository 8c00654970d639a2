// The dictionaries compiled into the program: tables that the build makes from data/generic.txt
// and data/numaris.txt (scripts/MakeDictionaryTable.cpp), so that no text is read at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel {

struct BuiltinEntry {
  uint16_t group;
  uint16_t element;
  const char* vr;
  const char* name;
};

// A DictionaryEntries laid out as constants (see there).
struct BuiltinDictionary {
  const BuiltinEntry* entries;
  size_t entryCount;
  size_t tagCount;
  const uint32_t* nameSlots;
  size_t slotCount;
};

extern const BuiltinDictionary kBuiltinGeneric;
extern const BuiltinDictionary kBuiltinNumaris;

}  // namespace zel
