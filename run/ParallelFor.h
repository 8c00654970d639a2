// Work on `count` independent items spread over worker threads: each item once, on whichever
// worker takes it next. With one worker (or one item) everything runs on the calling thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace zel {

// `work(item, worker)`: `worker` (0 to workers - 1) tells the worker apart, for state each
// worker keeps of its own.
template <typename Work>
void ParallelFor(size_t count, unsigned workers, Work work) {
  const size_t threads = std::min<size_t>(std::max(workers, 1u), count);
  if (threads <= 1) {
    for (size_t item = 0; item < count; ++item) work(item, 0u);
    return;
  }
  std::atomic<size_t> next{0};
  auto run = [&](unsigned worker) {
    for (size_t item = next++; item < count; item = next++) work(item, worker);
  };
  std::vector<std::thread> pool;
  for (unsigned worker = 1; worker < threads; ++worker) pool.emplace_back(run, worker);
  run(0);
  for (std::thread& thread : pool) thread.join();
}

}  // namespace zel
