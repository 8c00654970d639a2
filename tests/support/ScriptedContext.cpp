#include "ScriptedContext.h"

#include "output/Outputter.h"
#include "run/ConversionRun.h"
#include "run/SeriesRun.h"

namespace testsupport {

ScriptedContext::ScriptedContext(std::vector<zel::OverwriteAnswer> script, zel::OverwriteAnswer otherwise,
                                 zel::ProblemSink* log)
    : answers(script.begin(), script.end()), otherwise(otherwise), log(log) {}

zel::OverwriteReply ScriptedContext::AskOverwrite(const std::string& path) {
  asked.push_back(path);
  if (answers.empty()) return otherwise;
  const zel::OverwriteAnswer answer = answers.front();
  answers.pop_front();
  return answer;
}

void ScriptedContext::SeriesStarted(size_t index, size_t count, const std::string& uid) {
  started.push_back(std::to_string(index + 1) + " of " + std::to_string(count) + ": " + uid);
}

int ConvertSeries(zel::Outputter& writer, const std::pair<std::string, std::string>& job,
                  zel::RunContext& context, zel::SeriesResult* result) {
  zel::ConversionRun run(context);
  zel::SeriesRun series(run, job.first);
  const int done = writer.ConvertSeries(job, series);
  if (result) *result = series.TakeResult();
  return done;
}

int ConvertSeries(zel::Outputter& writer, const std::pair<std::string, std::string>& job, zel::ProblemSink* log) {
  ScriptedContext replaceNothing({}, zel::OverwriteAnswer::No, log);
  return ConvertSeries(writer, job, replaceNothing);
}

}  // namespace testsupport
