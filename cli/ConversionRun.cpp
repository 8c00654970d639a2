#include "cli/ConversionRun.h"

#include "cli/Console.h"
#include "cli/ConsoleLog.h"
#include "cli/OutputState.h"
#include "cli/OverwritePolicy.h"
#include "cli/SeriesChoice.h"
#include "output/OutputFile.h"
#include "series/Converter.h"
#include "series/SeriesFiles.h"

#include <filesystem>
#include <set>
#include <vector>

namespace zel {
namespace {

std::string Normal(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

// The paths a series' files may be written to: its output directory, or with headers
// beside the DICOM files every directory that holds one of them.
std::vector<std::string> CandidatePaths(Converter& converter, const std::string& uid, const std::string& directory,
                                        bool headerOnly) {
  std::set<std::string> directories;
  if (headerOnly) {
    for (const auto& entry : converter.GetSeriesFiles(uid).files) {
      directories.insert(std::filesystem::path(entry.first).parent_path().string() + "/");
    }
  } else {
    directories.insert(directory);
  }
  std::vector<std::string> paths;
  for (const OutputFile& file : converter.GetOutputFiles(uid)) {
    for (const std::string& dir : directories) paths.push_back(Normal(dir + file.GetFileName()));
  }
  return paths;
}

// Follows the run through the core's status texts: every writer names the series it
// starts on ("Getting image volumes for <uid>", "Converting series <uid>", "Reading
// series <uid>"), and the series come in UID order.
class RunMonitor {
 public:
  RunMonitor(const std::map<std::string, std::string>& jobs, Console& console) : console(console) {
    for (const auto& job : jobs) uids.push_back(PrintedUid(job.first));
  }

  void Observe(ConsoleLog::Kind kind, const std::string& text) {
    if (kind == ConsoleLog::Kind::Failure) {
      if (current >= 0) failed.insert(current);
      return;
    }
    if (kind != ConsoleLog::Kind::Status) return;
    for (int k = current + 1; k < static_cast<int>(uids.size()); ++k) {
      const std::string ending = " " + uids[k];
      if (text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0) {
        current = k;
        console.Progress("series " + std::to_string(k + 1) + " of " + std::to_string(uids.size()) + ": " + uids[k]);
        break;
      }
    }
  }

  bool Started(int k) const { return k <= current; }
  bool Failed(int k) const { return failed.count(k) > 0; }
  int Last() const { return current; }

 private:
  Console& console;
  std::vector<std::string> uids;
  int current = -1;
  std::set<int> failed;
};

std::string Count(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

RunSummary RunConversion(Converter& converter, const std::map<std::string, std::string>& jobs, bool headerOnly,
                         Console& console, ConsoleLog& log, const OverwritePolicy& policy) {
  std::vector<std::vector<std::string>> candidates;
  std::vector<std::string> all;
  for (const auto& [uid, directory] : jobs) {
    candidates.push_back(CandidatePaths(converter, uid, directory, headerOnly));
    all.insert(all.end(), candidates.back().begin(), candidates.back().end());
  }
  const OutputState before(all);

  RunMonitor monitor(jobs, console);
  log.SetObserver([&monitor](ConsoleLog::Kind kind, const std::string& text) { monitor.Observe(kind, text); });
  converter.ConvertAll(jobs);
  log.SetObserver(nullptr);
  console.EndProgress();

  const OutputState after(all);
  std::set<std::string> replaced;
  for (const std::string& path : policy.Replaced()) replaced.insert(Normal(path));

  RunSummary summary;
  summary.cancelled = converter.cancelRequested;
  summary.filesKept = policy.Kept();
  for (size_t k = 0; k < candidates.size(); ++k) {
    int index = static_cast<int>(k);
    bool stoppedHere = summary.cancelled && index == monitor.Last();
    int missing = 0;
    for (const std::string& path : candidates[k]) {
      if (after.Exists(path)) {
        if (after.ChangedSince(before, path) || replaced.count(path)) ++summary.filesWritten;
      } else if (!headerOnly) {
        ++missing;
      }
    }
    if (!monitor.Started(index) || stoppedHere) continue;
    summary.filesMissing += missing;
    if (monitor.Failed(index) || missing > 0) {
      ++summary.seriesFailed;
    } else {
      ++summary.seriesConverted;
    }
  }
  return summary;
}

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
