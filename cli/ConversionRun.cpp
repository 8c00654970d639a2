/*
 * Converts the chosen series in one ConvertAll call and counts what came of them. RunConversion
 * first records how many files each series lists, then runs with a ConsoleContext that passes the
 * converter's questions, messages and progress on to the policy, the log and the console.
 * Afterwards it compares each series' result with the recorded count to sort it into converted or
 * failed. SummaryText turns the totals into one line.
 */
#include "cli/ConversionRun.h"

#include "cli/Console.h"
#include "cli/ConsoleLog.h"
#include "cli/OverwritePolicy.h"
#include "cli/SeriesChoice.h"
#include "convert/Converter.h"
#include "run/RunContext.h"
#include "run/RunResult.h"

#include <algorithm>

namespace zel {
namespace {

// The command-line tool's side of a run: the policy answers, each series that starts
// replaces the progress line, and the messages are shown as they come.
class ConsoleContext : public RunContext {
 public:
  // Holds the policy, console and log by reference, so they must outlive it.
  ConsoleContext(OverwritePolicy& policy, Console& console, ConsoleLog& log, unsigned workers)
      : policy(policy), console(console), log(log), workers(workers) {}

  OverwriteReply AskOverwrite(const std::string& path) override { return policy.AskOverwrite(path); }
  void Report(const Problem& message) override { log.Show(message); }
  unsigned Jobs() override { return workers; }
  bool AnswersAtOnce() override { return !policy.AsksTheUser(); }
  void SeriesStarted(size_t index, size_t count, const std::string& uid) override {
    console.Progress("series " + std::to_string(index + 1) + " of " + std::to_string(count) + ": " + PrintedUid(uid));
  }

 private:
  OverwritePolicy& policy;
  Console& console;
  ConsoleLog& log;
  unsigned workers;
};

std::string Count(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

int Size(size_t size) { return static_cast<int>(size); }


}  // namespace

RunSummary RunConversion(Converter& converter, const std::map<std::string, std::string>& jobs, Console& console,
                         ConsoleLog& log, OverwritePolicy& policy, unsigned workers) {
  // The lists are made before the run, as the output tree makes them before "Convert all".
  std::map<std::string, int> listed;
  for (const auto& job : jobs) {
    listed[job.first] = Size(converter.GetOutputFiles(job.first).size());
    log.Show(converter.TakeHeld(job.first));
  }

  ConsoleContext context(policy, console, log, workers);
  const RunResult result = converter.ConvertAll(jobs, context);
  // Closes the progress line, so that what is printed next does not run into it.
  console.EndProgress();

  RunSummary summary;
  summary.cancelled = result.cancelled;
  for (const SeriesResult& series : result.series) {
    // Counted before the cancelled test below, so files written by a cancelled series still show
    // in the totals.
    summary.filesWritten += Size(series.written.size());
    summary.filesKept += Size(series.kept.size());
    // The series the run was cancelled in counts neither as converted nor as failed.
    if (series.cancelled) continue;
    const int missing = FilesNotWritten(series, listed[series.uid]);
    summary.filesMissing += missing;
    // A kept file counts as given: with 5 files listed, 3 written and 1 kept make 4 and the series
    // fails, while 3 and 2 pass this test. An error message alone does not fail the series; it
    // only adds to seriesWithErrors.
    const bool gaveAll = Size(series.written.size() + series.kept.size()) >= listed[series.uid];
    if (series.refused || !series.failed.empty() || missing > 0 || !gaveAll) {
      ++summary.seriesFailed;
    } else {
      ++summary.seriesConverted;
      if (!series.Errors().empty()) ++summary.seriesWithErrors;
    }
  }
  return summary;
}

// One series of three new files reads "1 series converted, 3 files written, 0 files skipped, 0
// files refused."
std::string SummaryText(const RunSummary& run, int refused) {
  std::string line = Count(run.seriesConverted, "series", "series") + " converted, " +
                     Count(run.filesWritten, "file", "files") + " written, " +
                     Count(run.filesKept, "file", "files") + " skipped, " + Count(refused, "file", "files") +
                     " refused";
  if (run.seriesFailed) line += ", " + Count(run.seriesFailed, "series", "series") + " failed";
  if (run.filesMissing) line += ", " + Count(run.filesMissing, "file", "files") + " not written";
  if (run.cancelled) line += " (cancelled)";
  return line + ".";
}

}  // namespace zel
