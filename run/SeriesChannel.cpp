/*
 * Passes messages and work from a worker to the draining thread through one queue. The mutex
 * guards the queue and both counters, and one condition variable serves both directions, so each
 * wait tests its own predicate.
 */
#include "run/SeriesChannel.h"

#include <chrono>
#include <utility>

namespace zel {
namespace {

// How often the draining thread looks up from waiting (to let its caller poll).
const auto kPollInterval = std::chrono::milliseconds(20);

}  // namespace

void SeriesChannel::Post(Problem message) {
  Event event;
  event.message = true;
  event.said = std::move(message);
  {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(std::move(event));
  }
  changed.notify_all();
}

void SeriesChannel::RunInTurn(std::function<void()> work) {
  std::unique_lock<std::mutex> lock(mutex);
  Event event;
  event.work = std::move(work);
  events.push_back(std::move(event));
  // Counted under the lock that covers the push, so tickets follow queue order: the third piece of
  // work waits until workRun is 3.
  const size_t ticket = ++workPosted;
  changed.notify_all();
  changed.wait(lock, [&] { return workRun >= ticket; });
}

void SeriesChannel::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(Event());
  }
  changed.notify_all();
}

void SeriesChannel::Drain(const std::function<void(const Problem&)>& report, const std::function<void()>& poll) {
  for (;;) {
    Event event;
    {
      std::unique_lock<std::mutex> lock(mutex);
      while (events.empty()) {
        if (!changed.wait_for(lock, kPollInterval, [&] { return !events.empty(); })) {
          // Polling happens unlocked, so the worker can post meanwhile; the loop then tests the
          // queue again.
          lock.unlock();
          poll();
          lock.lock();
        }
      }
      event = std::move(events.front());
      events.pop_front();
    }
    if (event.message) {
      if (report) report(event.said);
    } else if (!event.work) {
      return;
    } else {
      // Runs unlocked because the work may itself call Post, which takes the mutex.
      event.work();
      {
        std::lock_guard<std::mutex> lock(mutex);
        ++workRun;
      }
      changed.notify_all();
    }
    // A worker that keeps posting never lets the wait above time out.
    poll();
  }
}

}  // namespace zel
