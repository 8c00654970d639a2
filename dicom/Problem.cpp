#include "dicom/Problem.h"

#include <algorithm>
#include <iterator>

namespace zel {

std::vector<std::string> Texts(const std::vector<Problem>& problems) {
  std::vector<std::string> texts;
  texts.reserve(problems.size());
  for (const Problem& problem : problems) texts.push_back(problem.text);
  return texts;
}

void Append(std::vector<Problem>& problems, std::vector<Problem> more) {
  problems.insert(problems.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

bool HasRefusal(const std::vector<Problem>& problems) {
  return std::any_of(problems.begin(), problems.end(),
                     [](const Problem& problem) { return problem.kind == Problem::Kind::Refusal; });
}

std::vector<Problem> ProblemList::Take() {
  std::vector<Problem> taken;
  taken.swap(problems);
  return taken;
}

void ProblemList::PassTo(ProblemSink& sink) {
  for (Problem& problem : Take()) sink.Say(std::move(problem));
}

void HeldProblems::Say(Problem problem) {
  if (listener) {
    listener->Say(std::move(problem));
  } else {
    held.push_back(std::move(problem));
  }
}

std::vector<Problem> HeldProblems::Take() {
  std::vector<Problem> taken;
  taken.swap(held);
  return taken;
}

HeldProblems::Listening::Listening(HeldProblems& held, ProblemSink& listener) : held(held) {
  held.listener = &listener;
  for (Problem& problem : held.Take()) listener.Say(std::move(problem));
}

HeldProblems::Listening::~Listening() { held.listener = nullptr; }

}  // namespace zel
