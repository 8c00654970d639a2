#include "cli/OverwritePolicy.h"

#include "cli/Console.h"

#include <cctype>

namespace zel {
namespace {

// The first word of a line in lower case.
std::string Word(const std::string& line) {
  std::string word;
  for (char c : line) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (word.empty()) continue;
      break;
    }
    word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return word;
}

}  // namespace

OverwritePolicy::OverwritePolicy(Mode mode, bool chosen, Console& console, std::istream& answers)
    : mode(mode), chosen(chosen), console(console), answers(answers) {}

OverwriteReply OverwritePolicy::AskOverwrite(const std::string& path) {
  switch (mode) {
    case Mode::Always: return OverwriteAnswer::Yes;
    // A notice of the series, so that the line keeps its place among the series' other lines.
    case Mode::Never:
      return {OverwriteAnswer::No, path + (chosen ? " exists: kept (--overwrite never)."
                                                  : " exists: kept (use --overwrite always to replace it)")};
    case Mode::Ask: return Ask(path);
  }
  return OverwriteAnswer::No;
}

// The overwrite dialog's four buttons as answers; the end of input counts as Cancel, as
// closing the dialog does.
OverwriteAnswer OverwritePolicy::Ask(const std::string& path) {
  for (;;) {
    console.Prompt(path + " exists. Overwrite? [y]es, yes to [a]ll, [n]o, [c]ancel: ");
    std::string line;
    if (!std::getline(answers, line)) {
      console.Line("");
      return OverwriteAnswer::Cancel;
    }
    std::string word = Word(line);
    if (word == "y" || word == "yes") return OverwriteAnswer::Yes;
    if (word == "a" || word == "all") return OverwriteAnswer::YesToAll;
    if (word == "n" || word == "no") return OverwriteAnswer::No;
    if (word == "c" || word == "cancel") return OverwriteAnswer::Cancel;
  }
}

}  // namespace zel
