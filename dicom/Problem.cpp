/*
 * Moves problems from where they arise to whoever shows them: a list empties itself into a sink,
 * and a held list keeps each problem or hands it straight on, depending on whether a listener is
 * set.
 */
#include "dicom/Problem.h"

#include <algorithm>

namespace zel {

bool HasRefusal(const std::vector<Problem>& problems) {
  return std::any_of(problems.begin(), problems.end(),
                     [](const Problem& problem) { return problem.kind == Problem::Kind::Refusal; });
}

std::vector<Problem> ProblemList::Take() {
  std::vector<Problem> taken;
  // The swap leaves the list empty, so nothing is handed out twice.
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

// The listener must outlive this object, since only here is the bare pointer cleared.
HeldProblems::Listening::~Listening() { held.listener = nullptr; }

}  // namespace zel
