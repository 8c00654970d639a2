// The registry's formats as tessary-convert offers them: their keys and names, and the
// command-line options of their writers.
#pragma once

#include <string>
#include <vector>

namespace zel {

struct FormatEntry;
struct WriterOption;

// "a", "a or b", "a, b or c", ...
std::string Alternatives(const std::vector<std::string>& words);

// The key, or the name, of every format, by index.
std::vector<std::string> FormatKeys();
std::vector<std::string> FormatNames();

// One writer option of one format.
struct OfferedOption {
  const FormatEntry* format;
  const WriterOption* option;
};

// Every writer option of every format, grouped by format in the order of the formats' names,
// each format's in its own order: the order of --help.
std::vector<OfferedOption> OfferedWriterOptions();

}  // namespace zel
