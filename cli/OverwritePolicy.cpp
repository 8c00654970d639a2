#include "cli/OverwritePolicy.h"

#include "cli/Console.h"

#include <wx/defs.h>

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

OverwritePolicy::OverwritePolicy(Mode mode, Console& console, std::istream& answers)
    : mode(mode), console(console), answers(answers) {}

int OverwritePolicy::AskOverwrite(const std::string& path) {
  int answer = wxID_NO;
  switch (mode) {
    case Mode::Always: answer = wxID_YES; break;
    case Mode::Never:
      console.Line(path + " exists: kept (--overwrite never).");
      answer = wxID_NO;
      break;
    case Mode::Ask: answer = Ask(path); break;
  }
  if (answer == wxID_YES || answer == wxID_YESTOALL) {
    replaced.insert(path);
  } else {
    ++kept;
    if (answer == wxID_CANCEL) cancelled = true;
  }
  return answer;
}

// The overwrite dialog's four buttons as answers; the end of input counts as Cancel, as
// closing the dialog does.
int OverwritePolicy::Ask(const std::string& path) {
  for (;;) {
    console.Prompt(path + " exists. Overwrite? [y]es, yes to [a]ll, [n]o, [c]ancel: ");
    std::string line;
    if (!std::getline(answers, line)) {
      console.Line("");
      return wxID_CANCEL;
    }
    std::string word = Word(line);
    if (word == "y" || word == "yes") return wxID_YES;
    if (word == "a" || word == "all") return wxID_YESTOALL;
    if (word == "n" || word == "no") return wxID_NO;
    if (word == "c" || word == "cancel") return wxID_CANCEL;
  }
}

}  // namespace zel
