// A run context for tests: overwrite answers from a script, then a fixed one; it remembers
// every path it was asked about, counts the yields and the series started, and can pass the
// run's messages on to a sink of the test's.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "run/RunContext.h"
#include "run/RunResult.h"

namespace zel {
class Converter;
}

namespace testsupport {

class ScriptedContext : public zel::RunContext {
 public:
  // `script`: the answers in order; `otherwise`: the answer once the script is used up;
  // `log`: where the run's messages go (null: nowhere).
  explicit ScriptedContext(std::vector<zel::OverwriteAnswer> script = {},
                           zel::OverwriteAnswer otherwise = zel::OverwriteAnswer::No, zel::ProblemSink* log = nullptr);

  zel::OverwriteReply AskOverwrite(const std::string& path) override;
  void SeriesStarted(size_t index, size_t count, const std::string& uid) override;
  void Yield() override { ++yields; }
  void Report(const zel::Problem& message) override {
    if (log) log->Say(message);
  }

  const std::vector<std::string>& Asked() const { return asked; }
  // "<index + 1> of <count>: <uid>" for every series started.
  const std::vector<std::string>& Started() const { return started; }
  int Yields() const { return yields; }

 private:
  std::deque<zel::OverwriteAnswer> answers;
  zel::OverwriteAnswer otherwise;
  zel::ProblemSink* log;
  std::vector<std::string> asked;
  std::vector<std::string> started;
  int yields = 0;
};

// Writes one series of `converter` with a writer of its format and options, handed the
// series' handler and plan, as a run of its own with `context`'s answers, and returns what
// the writer's ConvertSeries returns (0 for a UID the converter does not have); `result`,
// when given, receives the series' result.
int ConvertSeries(zel::Converter& converter, const std::pair<std::string, std::string>& job,
                  zel::RunContext& context, zel::SeriesResult* result = nullptr);
// The same with a context that replaces nothing; what the series says goes to `log` when given.
int ConvertSeries(zel::Converter& converter, const std::pair<std::string, std::string>& job,
                  zel::ProblemSink* log = nullptr);
// The same for the UID `uid`, handed to the writer with the handler and plan of the series
// `of`, which the converter has: how a writer takes a UID it does not write (an empty one).
int ConvertSeriesAs(zel::Converter& converter, const std::string& uid, const std::string& of, const std::string& dir,
                    zel::ProblemSink* log = nullptr);

}  // namespace testsupport
