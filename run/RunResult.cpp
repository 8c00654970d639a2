/*
 * Sorts a series' messages into error and warning texts, and counts its missing files.
 */
#include "run/RunResult.h"

#include <algorithm>

namespace zel {

std::vector<std::string> SeriesResult::Errors() const {
  std::vector<std::string> texts;
  for (const Problem& message : messages)
    if (message.Fails()) texts.push_back(message.text);
  return texts;
}

std::vector<std::string> SeriesResult::Warnings() const {
  std::vector<std::string> texts;
  for (const Problem& message : messages)
    if (message.kind == Problem::Kind::Warning || message.kind == Problem::Kind::Notice) texts.push_back(message.text);
  return texts;
}

int FilesNotWritten(const SeriesResult& series, int listed) {
  const int failed = static_cast<int>(series.failed.size());
  if (!series.refused) return failed;
  // A refused series also counts listed files with no outcome: 10 listed, 4 written, 1 kept and 2
  // failed give 2 + 3 = 5. A negative remainder counts as zero.
  return failed + std::max(0, listed - static_cast<int>(series.written.size()) - static_cast<int>(series.kept.size()) -
                                  failed);
}

}  // namespace zel
