#include "convert/FileReadAhead.h"

#include <algorithm>

#include "dicom/DicomDictionary.h"
#include "run/HeldLog.h"
#include "run/InOrder.h"

namespace zel {
namespace {

// A reader takes up to 16 files at once, so that a run costs one hand-over (and one wake-up)
// for as many files.
const size_t kRun = 16;

}  // namespace

void ReadFilesAhead(const std::vector<std::pair<std::string, bool>>& files, unsigned jobs,
                    const std::function<void(size_t index, Converter::ReadFile file)>& take) {
  // Made here, so that what making them logs comes first, as it does when the first file is read.
  GenericDictionary();
  NumarisDictionary();
  const unsigned readers = std::max(jobs, 1u);
  // Never fewer than two runs of two files or more: only a single file is read on the calling
  // thread.
  const size_t run = std::clamp<size_t>((files.size() + 1) / 2, 1, kRun);
  const size_t runs = (files.size() + run - 1) / run;
  MakeInOrder<std::vector<Converter::ReadFile>>(
      // At most a run per reader read and not yet taken: while the taker takes one, the
      // others are read on one thread fewer than the jobs, which leaves the taker its core.
      runs, readers, readers,
      [&](size_t k, std::vector<Converter::ReadFile>& read, unsigned worker) {
        read.clear();
        for (size_t index = k * run; index < std::min(files.size(), (k + 1) * run); ++index) {
          // The one run of a single file is read on the calling thread, whose records go out as
          // they come, just before the file is taken.
          if (worker == 0) {
            read.push_back(Converter::ReadAhead(files[index].first, files[index].second));
            continue;
          }
          HeldLog held;
          wxLog* previous = wxLog::SetThreadActiveTarget(&held);
          read.push_back(Converter::ReadAhead(files[index].first, files[index].second));
          wxLog::SetThreadActiveTarget(previous);
          read.back().messages = held.Take();
        }
      },
      [&](size_t k, std::vector<Converter::ReadFile>& read) {
        for (size_t i = 0; i < read.size(); ++i) take(k * run + i, std::move(read[i]));
        return true;
      });
}

}  // namespace zel
