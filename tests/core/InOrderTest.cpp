// Items made on several threads are taken in order, never more than the window ahead of the
// taker, and a taker that stops stops the makers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "run/InOrder.h"

namespace {

struct Case {
  size_t count;
  unsigned makers;
  size_t window;
};

TEST(InOrder, ItemsAreTakenInOrderAndNoMoreThanTheWindowAhead) {
  const Case cases[] = {{0, 3, 2}, {1, 3, 2}, {7, 0, 1}, {40, 1, 1}, {40, 3, 2}, {200, 8, 4}, {200, 8, 16}, {5, 8, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " items, " + std::to_string(c.makers) + " makers, window " +
                 std::to_string(c.window));
    std::atomic<size_t> started{0};
    std::atomic<size_t> mostAhead{0};
    std::atomic<size_t> taken{0};
    std::vector<size_t> order;
    std::vector<unsigned> workers(c.count, 99);
    const bool whole = zel::MakeInOrder<std::string>(
        c.count, c.makers, c.window,
        [&](size_t index, std::string& item, unsigned worker) {
          // Items made and not yet taken, this one included.
          const size_t ahead = ++started - taken;
          size_t most = mostAhead;
          while (ahead > most && !mostAhead.compare_exchange_weak(most, ahead)) {
          }
          // Uneven work, so that later items are often ready before earlier ones.
          if (index % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
          item = "item " + std::to_string(index);
          workers[index] = worker;
        },
        [&](size_t index, std::string& item) {
          EXPECT_EQ(item, "item " + std::to_string(index));
          order.push_back(index);
          taken = index + 1;
          return true;
        });
    EXPECT_TRUE(whole);
    std::vector<size_t> expected(c.count);
    for (size_t i = 0; i < c.count; ++i) expected[i] = i;
    EXPECT_EQ(order, expected);
    EXPECT_LE(mostAhead.load(), std::max<size_t>(c.window, 1));
    // Without makers everything is made on the calling thread; with them, never there.
    for (unsigned worker : workers) {
      if (c.makers == 0 || c.count <= 1) {
        EXPECT_EQ(worker, 0u);
      } else {
        EXPECT_GE(worker, 1u);
        EXPECT_LE(worker, c.makers);
      }
    }
  }
}

TEST(InOrder, ATakerThatStopsStopsTheMakers) {
  for (unsigned makers : {0u, 1u, 4u}) {
    SCOPED_TRACE(std::to_string(makers) + " makers");
    std::atomic<size_t> made{0};
    std::vector<size_t> order;
    const bool whole = zel::MakeInOrder<int>(
        1000, makers, 3, [&](size_t, int& item, unsigned) { item = static_cast<int>(++made); },
        [&](size_t index, int&) {
          order.push_back(index);
          return index < 9;
        });
    EXPECT_FALSE(whole);
    EXPECT_EQ(order.size(), 10u);
    // At most the window beyond the last item taken was made.
    EXPECT_LE(made.load(), 10u + 3u);
  }
}

}  // namespace
