// What the core said in a test, gathered from where it says it: a run's context or result,
// what AddFile is told, a series' held problems, a dictionary look-up. The filters take what
// the programs show as errors (refusals, errors and the warnings shown as errors) and the
// status lines, so that tests assert the exact texts.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "dicom/Problem.h"
#include "run/RunResult.h"

namespace zel {

// "<kind> <where>: <text>", for the tests' failure messages.
void PrintTo(const Problem& problem, std::ostream* out);

}  // namespace zel

namespace testsupport {

class Messages : public zel::ProblemSink {
 public:
  void Say(zel::Problem problem) override { said.push_back(std::move(problem)); }
  void Add(const std::vector<zel::Problem>& problems);
  // Every series' messages, in run order.
  void Add(const zel::RunResult& result);

  std::vector<std::string> Errors() const;
  std::vector<std::string> Statuses() const;
  // Every text, in order.
  std::vector<std::string> All() const;
  const std::vector<zel::Problem>& List() const { return said; }
  bool HasRefusal() const { return zel::HasRefusal(said); }
  void Clear() { said.clear(); }

 private:
  std::vector<zel::Problem> said;
};

// The texts of `problems` that show as errors.
std::vector<std::string> ErrorTexts(const std::vector<zel::Problem>& problems);

}  // namespace testsupport
