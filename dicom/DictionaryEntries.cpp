#include "dicom/DictionaryEntries.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace zel {
namespace {

const size_t kNone = static_cast<size_t>(-1);

// FNV-1a: the same on the machine that builds the table and the one that asks it.
uint32_t NameHash(const std::string& name) {
  uint32_t hash = 2166136261u;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

}  // namespace

DictionaryEntries::DictionaryEntries(std::vector<DicomElement> lines) {
  // The last line of each name, found before the entries are moved out of the lines.
  std::vector<bool> lastOfItsName(lines.size(), false);
  size_t names = 0;
  {
    std::unordered_map<std::string_view, size_t> lastOfName(lines.size());
    for (size_t line = 0; line < lines.size(); ++line) lastOfName[lines[line].description] = line;
    for (const auto& name : lastOfName) lastOfItsName[name.second] = true;
    names = lastOfName.size();
  }
  // The last line of each tag: the lines in tag order, those of one tag in the order of the lines.
  std::vector<size_t> byTag(lines.size());
  std::iota(byTag.begin(), byTag.end(), size_t(0));
  std::stable_sort(byTag.begin(), byTag.end(), [&lines](size_t a, size_t b) { return lines[a].tag < lines[b].tag; });
  std::vector<size_t> entryOfLine(lines.size(), kNone);
  entries.reserve(lines.size());
  for (size_t i = 0; i < byTag.size(); ++i) {
    const size_t line = byTag[i];
    if (i + 1 < byTag.size() && lines[byTag[i + 1]].tag == lines[line].tag) continue;
    entryOfLine[line] = entries.size();
    entries.push_back(std::move(lines[line]));
  }
  tagCount = entries.size();

  size_t slots = 1;
  while (slots < 2 * names) slots *= 2;
  nameSlots.assign(names == 0 ? 0 : slots, 0);
  // In the order of the lines, so that the same text gives the same table.
  for (size_t line = 0; line < lines.size(); ++line) {
    if (!lastOfItsName[line]) continue;
    if (entryOfLine[line] == kNone) {
      entryOfLine[line] = entries.size();
      entries.push_back(std::move(lines[line]));
    }
    size_t slot = NameHash(entries[entryOfLine[line]].description) & (slots - 1);
    while (nameSlots[slot] != 0) slot = (slot + 1) & (slots - 1);
    nameSlots[slot] = static_cast<uint32_t>(entryOfLine[line] + 1);
  }
}

DictionaryEntries::DictionaryEntries(const BuiltinDictionary& table)
    : tagCount(table.tagCount), nameSlots(table.nameSlots, table.nameSlots + table.slotCount) {
  entries.reserve(table.entryCount);
  for (size_t i = 0; i < table.entryCount; ++i) {
    const BuiltinEntry& entry = table.entries[i];
    entries.emplace_back(DicomTag(entry.group, entry.element), entry.vr, entry.name);
  }
}

const DicomElement* DictionaryEntries::Named(const std::string& name) const {
  if (nameSlots.empty()) return nullptr;
  const size_t mask = nameSlots.size() - 1;
  for (size_t slot = NameHash(name) & mask; nameSlots[slot] != 0; slot = (slot + 1) & mask) {
    const DicomElement& entry = entries[nameSlots[slot] - 1];
    if (entry.description == name) return &entry;
  }
  return nullptr;
}

const DicomElement* DictionaryEntries::Tagged(const DicomTag& tag) const {
  const auto end = entries.begin() + static_cast<std::ptrdiff_t>(tagCount);
  const auto found = std::lower_bound(entries.begin(), end, tag,
                                      [](const DicomElement& entry, const DicomTag& t) { return entry.tag < t; });
  return found != end && found->tag == tag ? &*found : nullptr;
}

}  // namespace zel
