/*
 * Counts a series' unwritten files from its result lists.
 */
#include "run/RunResult.h"

#include <algorithm>

namespace zel {

int FilesNotWritten(const SeriesResult& series, int listed) {
  const int failed = static_cast<int>(series.failed.size());
  if (!series.refused) return failed;
  // With 10 listed, 6 written, 1 kept and 1 failed this gives 1 + 2 = 3.
  return failed + std::max(0, listed - static_cast<int>(series.written.size()) - static_cast<int>(series.kept.size()) -
                                  failed);
}

}  // namespace zel
