/*
 * Builds the help text from fixed lines and from entries made out of the format registry. Wrap
 * breaks text into lines, Entry puts an option's name in front of it, and UsageText joins these
 * with the fixed lines, which are laid out by hand to the same columns. The registry is read at
 * each call, so the formats have to be registered before the help is asked for.
 */
#include "cli/UsageText.h"

#include <sstream>
#include <vector>

#include "cli/OfferedFormats.h"
#include "output/FormatRegistry.h"

namespace zel {
namespace {

// The help text's lines end by this column, and each option's text starts at kTextColumn.
const size_t kWidth = 84;
// The fixed lines in UsageText contain this column as literal spaces, so changing it means
// realigning them too.
const size_t kTextColumn = 29;

// `text` broken between words into lines that end by kWidth; every line starts at column
// `indent`, the first after text already there, the others after as many spaces.
std::string Wrap(const std::string& text, size_t indent) {
  // Reading by words drops the original spacing: line breaks and runs of blanks in `text` each
  // become one space or one new line break.
  std::istringstream words(text);
  std::string wrapped, word;
  size_t column = indent;
  while (words >> word) {
    // The 1 is the space before the word. At column 80 a word of 3 letters ends at 84 and stays;
    // one of 4 would reach 85 and moves down. The first word is never moved, and a word longer
    // than the line is not split.
    if (!wrapped.empty() && column + 1 + word.size() > kWidth) {
      wrapped += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (!wrapped.empty()) {
      wrapped += ' ';
      ++column;
    }
    wrapped += word;
    column += word.size();
  }
  // The newline is added even for empty text, so entries can be joined without separators.
  return wrapped + "\n";
}

// One option's entry: its name and value, then its text from kTextColumn on (on a line of
// its own when the name leaves no room).
std::string Entry(const std::string& option, const std::string& text) {
  std::string entry = option;
  // Strictly less, so that at least one space follows the name: 28 characters leave one, while 29
  // send the text to the next line.
  if (entry.size() < kTextColumn) {
    entry.resize(kTextColumn, ' ');
  } else {
    entry += "\n" + std::string(kTextColumn, ' ');
  }
  return entry + Wrap(text, kTextColumn);
}

std::string Join(const std::vector<std::string>& words, const std::string& separator) {
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : separator) + word;
  return joined;
}

std::string WriterOptionEntries() {
  std::string entries;
  for (const OfferedOption& offered : OfferedWriterOptions()) {
    const WriterOption& option = *offered.option;
    // Six spaces put the long name under those that follow a short option such as "-f, ". An
    // option without a value name shows its name alone.
    std::string name = "      --" + option.name + (option.valueName.empty() ? "" : " " + option.valueName);
    entries += Entry(name, offered.format->name + ": " + option.help);
  }
  return entries;
}

}  // namespace

std::string UsageText() {
  // The text before the keys takes 15 columns, so joined keys of up to 13 characters share their
  // line with the description; longer ones push it to the next.
  const std::vector<std::string> keys = FormatKeys();
  const std::string first = OutputFormats().FirstKey();
  return "Usage: tessary-convert [options] PATH...\n" +
         Wrap("Converts the DICOM series found in the files and folders named into " + Alternatives(FormatNames()) +
                  " files. Folders are searched recursively for DICOM files, whatever their names.",
              0) +
         "\n" + Entry("  -f, --format " + Join(keys, "|"), "output format (default " + first + ")") +
         "  -o, --output DIR           output root folder (default: the working directory)\n"
         "      --flat                 write every series into the output root instead of\n"
         "                             SUBJECT/STUDY_SERIES folders\n" +
         WriterOptionEntries() +
         "      --series UID           convert only this series (repeatable)\n"
         "      --name UID=NAME        output name of a series\n"
         "      --overwrite ask|always|never\n"
         "                             what to do with existing output files (default: ask\n"
         "                             when reading from a terminal, never otherwise)\n"
         "      --any-extension        try every file in a folder; report those not DICOM\n"
         "      --list                 list the series found and the files each would give\n"
         "      --info UID             print the information text of a series\n"
         "      --dump FILE            print the elements of one DICOM file, its Siemens CSA\n"
         "                             headers decoded\n"
         "      --dump-raw             with --dump: the CSA headers' raw bytes as well\n"
         "  -j, --jobs N               convert N series at once (default: the number of cores\n"
         "                             the program may use); -j 1 converts one after another\n"
         "  -q, --quiet                print errors and questions only\n"
         "      --help                 print this text\n"
         "      --version              print the version\n"
         "\n"
         "Exit status: 0 when everything asked for was written, 1 when a file or series\n"
         "was refused, a UID named no series or an output file could not be written, 2 on\n"
         "bad usage.\n";
}

}  // namespace zel
