// Work on `count` items that are made independently but must be taken one after another in
// order: a series' files read on several threads and written as one stream. The makers run
// at most `window` items ahead of the taker, so that what is held at once stays bounded
// whatever the count.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace zel {

// `make(index, item, worker)` fills `item` for `index` on one of `makers` threads (worker 1
// to makers), and `take(index, item)` receives the items in index order on the calling
// thread; `item` is a slot that `make` may find holding an earlier item, which it replaces.
// When `take` returns false no later item is taken, and the makers stop after the item in
// their hands. With no makers, make (as worker 0) and take alternate on the calling thread.
// Returns whether every item was taken.
template <typename Item, typename Make, typename Take>
bool MakeInOrder(size_t count, unsigned makers, size_t window, Make make, Take take) {
  if (makers == 0 || count <= 1) {
    Item item;
    for (size_t index = 0; index < count; ++index) {
      make(index, item, 0u);
      if (!take(index, item)) return false;
    }
    return true;
  }
  window = std::max<size_t>(window, 1);
  std::vector<Item> slots(window);
  std::vector<char> ready(window, 0);
  std::mutex mutex;
  std::condition_variable madeOne;   // the taker waits on it
  std::condition_variable takenOne;  // the makers wait on it
  size_t next = 0;   // the next index to make
  size_t taken = 0;  // the items taken so far
  bool stopped = false;

  auto makeItems = [&](unsigned worker) {
    std::unique_lock<std::mutex> lock(mutex);
    while (true) {
      takenOne.wait(lock, [&] { return stopped || next >= count || next < taken + window; });
      if (stopped || next >= count) return;
      const size_t index = next++;
      lock.unlock();
      make(index, slots[index % window], worker);
      lock.lock();
      ready[index % window] = 1;
      // The taker waits for the next item to take only: one made further ahead does not wake it.
      if (index == taken) madeOne.notify_one();
    }
  };
  std::vector<std::thread> pool;
  const size_t threads = std::min<size_t>(makers, count);
  for (unsigned worker = 1; worker <= threads; ++worker) pool.emplace_back(makeItems, worker);

  bool whole = true;
  // The lock is let go only while an item is taken.
  std::unique_lock<std::mutex> lock(mutex);
  for (size_t index = 0; index < count && whole; ++index) {
    madeOne.wait(lock, [&] { return ready[index % window] != 0; });
    lock.unlock();
    whole = take(index, slots[index % window]);
    lock.lock();
    ready[index % window] = 0;
    taken = index + 1;
    // One more item may be made now: one maker goes on, the others sleep on.
    if (whole) takenOne.notify_one();
  }
  // Makers still waiting for an item to make are told that none is left.
  stopped = true;
  takenOne.notify_all();
  lock.unlock();
  for (std::thread& thread : pool) thread.join();
  return whole;
}

}  // namespace zel
