/*
 * Collects problems into one list and picks texts out of it by kind. Both Add overloads append to
 * the list that Say also fills, so the filters return texts in the order they arrived. Errors
 * hands its choice to ErrorTexts, which also works on a list held elsewhere.
 */
#include "Messages.h"

namespace zel {

void PrintTo(const Problem& problem, std::ostream* out) {
  // Indexed by the numeric value of the kind, so the names must stand in the order of the
  // enumerators of Problem::Kind.
  static const char* const kinds[] = {"refusal", "error", "warning", "notice", "status"};
  *out << kinds[static_cast<int>(problem.kind)] << " " << problem.where << ": " << problem.text;
}

}  // namespace zel

namespace testsupport {

void Messages::Add(const std::vector<zel::Problem>& problems) { said.insert(said.end(), problems.begin(), problems.end()); }

void Messages::Add(const zel::RunResult& result) {
  for (const zel::SeriesResult& series : result.series) Add(series.messages);
}

std::vector<std::string> Messages::All() const {
  std::vector<std::string> texts;
  for (const zel::Problem& problem : said) texts.push_back(problem.text);
  return texts;
}

std::vector<std::string> Messages::Errors() const { return ErrorTexts(said); }

std::vector<std::string> Messages::Statuses() const {
  std::vector<std::string> texts;
  for (const zel::Problem& problem : said)
    if (problem.kind == zel::Problem::Kind::Status) texts.push_back(problem.text);
  return texts;
}

std::vector<std::string> ErrorTexts(const std::vector<zel::Problem>& problems) {
  std::vector<std::string> texts;
  for (const zel::Problem& problem : problems)
    if (problem.Fails() || problem.kind == zel::Problem::Kind::Warning) texts.push_back(problem.text);
  return texts;
}

}  // namespace testsupport
