// Between a series converted on a worker thread and the thread that runs the conversion: the
// series' messages, held until its turn comes and then passed on in the order they were
// said, and the work that has to happen on the running thread in series order (its
// overwrite questions). The worker posts; the running thread drains one series after another.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "dicom/Problem.h"

namespace zel {

class SeriesChannel {
 public:
  // From the worker: one message, kept until the series is drained.
  void Post(Problem message);
  // From the worker: runs `work` on the draining thread, after the messages posted before
  // it, and returns once it has run.
  void RunInTurn(std::function<void()> work);
  // From the worker: nothing more comes.
  void Finish();

  // On the running thread: passes every message on to `report` (empty: drops them) and runs
  // every piece of work, in the order posted, until the worker finishes. `poll` runs after
  // each of them, and whenever the next one has been waited for 20 ms.
  void Drain(const std::function<void(const Problem&)>& report, const std::function<void()>& poll);

 private:
  struct Event {
    bool message = false;
    Problem said;
    std::function<void()> work;  // set for work; empty with `message` false: the end
  };

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Event> events;
  size_t workPosted = 0;
  size_t workRun = 0;
};

}  // namespace zel
