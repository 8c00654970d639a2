// One conversion run of the chosen series: the core converts them all in one
// Converter::ConvertAll call (so that "Yes to All" and "Cancel" hold for the whole run);
// this follows the run in the core's status texts to show which series is being written,
// and afterwards tells which output files were written.
#pragma once

#include <map>
#include <string>

namespace zel {

class Console;
class ConsoleLog;
class Converter;
class OverwritePolicy;

struct RunSummary {
  int seriesConverted = 0;
  int seriesFailed = 0;    // a failure was reported while the series was written
  int filesWritten = 0;
  int filesKept = 0;       // existing files the answers kept
  int filesMissing = 0;    // files a series should have given that are not there
  bool cancelled = false;
};

// `headerOnly`: the MetaImage headers go beside the DICOM files, not into the jobs'
// directories.
RunSummary RunConversion(Converter& converter, const std::map<std::string, std::string>& jobs, bool headerOnly,
                         Console& console, ConsoleLog& log, const OverwritePolicy& policy);

// The summary line: series converted, files written, skipped and refused (`refused`
// input files), then failures and a cancelled run when there were any.
std::string SummaryText(const RunSummary& run, int refused);

}  // namespace zel
