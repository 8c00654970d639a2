// The state of one conversion run: the caller's context, and the answers "Yes to All" and
// "Cancel", which hold until the run ends. Converter::ConvertAll makes one per call, so
// every run starts with fresh questions; the writers see it through SeriesRun.
#pragma once

#include <atomic>
#include <map>
#include <string>

#include "run/RunContext.h"

namespace zel {

class ConversionRun {
 public:
  explicit ConversionRun(RunContext& context) : context(context) {}
  ConversionRun(const ConversionRun&) = delete;
  ConversionRun& operator=(const ConversionRun&) = delete;

  RunContext& GetContext() { return context; }

  // True once "Cancel" was answered or the context said that the caller cancelled; it
  // stays true for the rest of the run. Asks the context: on the running thread only.
  bool IsCancelled();
  // The same without asking the context, on any thread.
  bool WasCancelled() const { return cancelRequested; }
  void Cancel() { cancelRequested = true; }
  // How many threads series `uid` may read its files on: its share of the run's jobs (see
  // ShareReaders), 1 for a series without one. The shares are set before the workers start.
  unsigned ReadersOf(const std::string& uid) const;
  void SetReaders(std::map<std::string, unsigned> shares) { readers = std::move(shares); }
  // True after "Yes to All": every later file of the run is replaced without a question.
  bool IsOverwritingAll() const { return overwriteAll; }
  void OverwriteAll() { overwriteAll = true; }

 private:
  RunContext& context;
  // Set on the running thread, read by the workers of a run with several jobs.
  std::atomic<bool> overwriteAll{false};
  std::atomic<bool> cancelRequested{false};
  std::map<std::string, unsigned> readers;
};

}  // namespace zel
