// One conversion run of the chosen series: the core converts them all in one
// Converter::ConvertAll call (so that "Yes to All" and "Cancel" hold for the whole run),
// with the overwrite policy's answers, one progress line per series and the run's messages
// as they come; the summary comes from the run's result.
#pragma once

#include <map>
#include <string>

namespace zel {

class Console;
class ConsoleLog;
class Converter;
class OverwritePolicy;

// Each series the run finished counts once: as failed when it was refused or did not give
// each of its files (written, or kept by the answers), else as converted, also when it said
// an error on the way (a mosaic of fewer tiles than slices, files set aside), which is shown
// in its place and still fails the run.
struct RunSummary {
  int seriesConverted = 0;
  int seriesFailed = 0;
  int seriesWithErrors = 0;  // of those converted, the series that said an error
  int filesWritten = 0;
  int filesKept = 0;       // existing files the answers kept
  int filesMissing = 0;    // files a series should have given that were not written
  bool cancelled = false;

  // Every series asked for was written in full without an error, and the run was not
  // cancelled.
  bool AllWritten() const { return seriesFailed == 0 && seriesWithErrors == 0 && filesMissing == 0 && !cancelled; }
};

// `workers`: how many series are converted at once. The messages go to `log`.
RunSummary RunConversion(Converter& converter, const std::map<std::string, std::string>& jobs, Console& console,
                         ConsoleLog& log, OverwritePolicy& policy, unsigned workers);

// The summary line: series converted, files written, skipped and refused (`refused`
// input files), then failures and a cancelled run when there were any.
std::string SummaryText(const RunSummary& run, int refused);

}  // namespace zel
