/*
 * Reads the format registry and reshapes it for the command line: lists of keys and names in
 * registry order, the writer options sorted by format name, and a helper that joins words into a
 * phrase.
 */
#include "cli/OfferedFormats.h"

#include <algorithm>

#include "output/FormatRegistry.h"

namespace zel {

std::string Alternatives(const std::vector<std::string>& words) {
  std::string text;
  for (size_t i = 0; i < words.size(); ++i) {
    // The last word gets " or ", the ones between a comma: with three words, i = 1 adds ", " and i
    // = 2 adds " or ".
    if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
    text += words[i];
  }
  return text;
}

std::vector<std::string> FormatKeys() {
  std::vector<std::string> keys;
  for (const FormatEntry& format : OutputFormats().Entries()) keys.push_back(format.key);
  return keys;
}

std::vector<std::string> FormatNames() {
  std::vector<std::string> names;
  for (const FormatEntry& format : OutputFormats().Entries()) names.push_back(format.name);
  return names;
}

std::vector<OfferedOption> OfferedWriterOptions() {
  std::vector<const FormatEntry*> formats;
  for (const FormatEntry& format : OutputFormats().Entries()) formats.push_back(&format);
  // Sorts pointers, so the registry keeps its order; formats of equal name stay in registry order.
  std::stable_sort(formats.begin(), formats.end(),
                   [](const FormatEntry* a, const FormatEntry* b) { return a->name < b->name; });
  std::vector<OfferedOption> offered;
  for (const FormatEntry* format : formats) {
    // Points into the registry's entries and copies nothing.
    for (const WriterOption& option : format->options) offered.push_back({format, &option});
  }
  return offered;
}

}  // namespace zel
