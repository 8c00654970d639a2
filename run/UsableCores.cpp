/*
 * Counts the cores in the calling thread's affinity mask, else falls back to the hardware count;
 * never returns 0.
 */
#include "run/UsableCores.h"

#include <sched.h>

#include <thread>

namespace zel {

unsigned UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
    return static_cast<unsigned>(CPU_COUNT(&cores));
  const unsigned all = std::thread::hardware_concurrency();
  return all > 0 ? all : 1;
}

}  // namespace zel
