#include "run/ConcurrentRun.h"

#include <atomic>
#include <memory>
#include <thread>

#include "run/ConversionRun.h"
#include "run/SeriesChannel.h"
#include "run/SeriesRun.h"

namespace zel {

RunResult ConvertConcurrently(const std::vector<SeriesJob>& jobs, ConversionRun& run, unsigned workers,
                              const std::function<void(const SeriesJob&, SeriesRun&)>& convert) {
  const size_t count = jobs.size();
  std::vector<std::unique_ptr<SeriesChannel>> channels;
  for (size_t i = 0; i < count; ++i) channels.push_back(std::make_unique<SeriesChannel>());
  std::vector<SeriesResult> results(count);
  std::atomic<size_t> next{0};

  auto work = [&] {
    for (size_t i = next++; i < count; i = next++) {
      if (!run.WasCancelled()) {
        ChannelLog held(*channels[i]);
        RunLog log(&held);
        SeriesRun series(run, log, *channels[i], jobs[i].first);
        convert(jobs[i], series);
        results[i] = series.TakeResult();
      }
      channels[i]->Finish();
    }
  };
  std::vector<std::thread> threads;
  for (unsigned k = 0; k < workers && k < count; ++k) threads.emplace_back(work);

  RunResult result;
  RunContext& context = run.GetContext();
  const auto poll = [&] {
    run.IsCancelled();
    context.Yield();
  };
  for (size_t i = 0; i < count; ++i) {
    // After a cancel the later series are drained unseen: their questions answer "no" at once.
    const bool reported = !run.IsCancelled();
    if (reported) context.SeriesStarted(i, count, jobs[i].first);
    channels[i]->Drain(reported ? &run.GetLog() : nullptr, poll);
    if (reported) result.series.push_back(std::move(results[i]));
  }
  for (std::thread& thread : threads) thread.join();
  result.cancelled = run.IsCancelled();
  return result;
}

}  // namespace zel
