// A conversion run with several jobs: series converted at once on worker threads, while the
// running thread passes on each series' messages, questions and result in series order, as
// a run on one thread gives them.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "run/RunResult.h"

namespace zel {

class ConversionRun;
class SeriesRun;

using SeriesJob = std::pair<std::string, std::string>;  // series UID, output directory

// Converts `jobs` with `convert` on `workers` threads. A series starts (and the context
// hears of it) in series order; once the run is cancelled no later series is reported or
// writes anything, whatever a worker had read of it already. Everything `convert` shares
// between series must be ready before the call, as the workers only read it.
RunResult ConvertConcurrently(const std::vector<SeriesJob>& jobs, ConversionRun& run, unsigned workers,
                              const std::function<void(const SeriesJob&, SeriesRun&)>& convert);

}  // namespace zel
