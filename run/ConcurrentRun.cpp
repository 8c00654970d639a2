#include "run/ConcurrentRun.h"

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "run/ConversionRun.h"
#include "run/SeriesChannel.h"
#include "run/SeriesRun.h"

namespace zel {
namespace {

const auto kTurnInterval = std::chrono::milliseconds(10);

// Hands the free memory of the allocator back to the system. Under a sanitizer the
// allocator is the sanitizer's own: glibc's, never used then, would be set up by the first
// trim, which is not safe on several threads at once.
void TrimFreeMemory() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  malloc_trim(0);
#endif
}

}  // namespace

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
        SeriesRun series(run, *channels[i], jobs[i].first);
        convert(jobs[i], series);
        results[i] = series.TakeResult();
      }
      channels[i]->Finish();
    }
    // The memory this worker's series used goes back to the system from here. Otherwise the
    // running thread would hand it back when it frees the last of the messages the worker
    // posted, all workers' at once at the end of the run: tens of milliseconds without a
    // yield for a study of large series.
    TrimFreeMemory();
  };
  std::vector<std::thread> threads;
  for (unsigned k = 0; k < workers && k < count; ++k) threads.emplace_back(work);

  RunResult result;
  RunContext& context = run.GetContext();
  // The caller's windows get a turn whenever the next message or question has been waited
  // for 20 ms, and at most every 10 ms while they keep coming: a busy series' next question
  // waits for the turn to end. What the windows do in it (a Cancel pressed) counts at once.
  auto lastTurn = std::chrono::steady_clock::now();
  const auto poll = [&] {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastTurn < kTurnInterval) return;
    lastTurn = now;
    context.Yield();
    run.IsCancelled();
  };
  const std::function<void(const Problem&)> report = [&](const Problem& message) { context.Report(message); };
  const std::function<void(const Problem&)> drop;
  for (size_t i = 0; i < count; ++i) {
    // After a cancel the later series are drained unseen: their questions answer "no" at once.
    const bool reported = !run.IsCancelled();
    if (reported) context.SeriesStarted(i, count, jobs[i].first);
    channels[i]->Drain(reported ? report : drop, poll);
    if (reported) result.series.push_back(std::move(results[i]));
  }
  for (std::thread& thread : threads) thread.join();
  result.cancelled = run.IsCancelled();
  return result;
}

}  // namespace zel
