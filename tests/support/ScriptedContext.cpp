/*
 * Plays the user's part in a run and drives one series through a writer without the converter's
 * own run over all jobs. The ConvertSeries and ConvertSeriesAs functions all end in Write, which
 * takes handler, plan, format key and options from the converter. They differ in the UID handed to
 * the writer and in who supplies the context.
 */
#include "ScriptedContext.h"

#include "convert/Converter.h"
#include "output/FormatRegistry.h"
#include "output/Outputter.h"
#include "run/ConversionRun.h"
#include "run/SeriesRun.h"

namespace testsupport {

ScriptedContext::ScriptedContext(std::vector<zel::OverwriteAnswer> script, zel::OverwriteAnswer otherwise,
                                 zel::ProblemSink* log)
    : answers(script.begin(), script.end()), otherwise(otherwise), log(log) {}

zel::OverwriteReply ScriptedContext::AskOverwrite(const std::string& path) {
  // Noted before an answer is chosen, so the list also holds paths answered by the fallback, which
  // is never used up.
  asked.push_back(path);
  if (answers.empty()) return otherwise;
  const zel::OverwriteAnswer answer = answers.front();
  answers.pop_front();
  return answer;
}

void ScriptedContext::SeriesStarted(size_t index, size_t count, const std::string& uid) {
  started.push_back(std::to_string(index + 1) + " of " + std::to_string(count) + ": " + uid);
}

namespace {

int Write(zel::Converter& converter, const std::string& uid, const std::string& of, const std::string& dir,
          zel::RunContext& context, zel::SeriesResult* result) {
  zel::SeriesHandler* handler = converter.GetHandler(of);
  // Comes before the plan is dereferenced; an unknown UID gives 0 and leaves `result` untouched.
  if (!handler) return 0;
  const std::unique_ptr<zel::Outputter> writer =
      zel::OutputFormats().FindOrFirst(converter.GetFormatKey()).create(converter.GetFormatOptions());
  const zel::OutputPlan plan = *converter.GetOutputPlan(of);
  // Declared before the series that is built on it, so it is destroyed after it.
  zel::ConversionRun run(context);
  zel::SeriesRun series(run, uid);
  const int done = writer->ConvertSeries(uid, *handler, plan, dir, series);
  // Taken only after the writer has returned, so that what it said is included.
  if (result) *result = series.TakeResult();
  return done;
}

}  // namespace

int ConvertSeries(zel::Converter& converter, const std::pair<std::string, std::string>& job,
                  zel::RunContext& context, zel::SeriesResult* result) {
  return Write(converter, job.first, job.first, job.second, context, result);
}

int ConvertSeries(zel::Converter& converter, const std::pair<std::string, std::string>& job, zel::ProblemSink* log) {
  ScriptedContext replaceNothing({}, zel::OverwriteAnswer::No, log);
  return ConvertSeries(converter, job, replaceNothing);
}

int ConvertSeriesAs(zel::Converter& converter, const std::string& uid, const std::string& of, const std::string& dir,
                    zel::ProblemSink* log) {
  ScriptedContext replaceNothing({}, zel::OverwriteAnswer::No, log);
  return Write(converter, uid, of, dir, replaceNothing, nullptr);
}

}  // namespace testsupport
