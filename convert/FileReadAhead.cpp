#include "convert/FileReadAhead.h"

#include <algorithm>

#include "dicom/DicomDictionary.h"
#include "run/InOrder.h"

namespace zel {
namespace {

// A reader takes up to 16 files at once, so that a run costs one hand-over (and one wake-up)
// for as many files.
const size_t kRun = 16;

}  // namespace

void ReadFilesAhead(const std::vector<std::pair<std::string, bool>>& files, unsigned jobs,
                    const std::function<void(size_t index, Converter::ReadFile file)>& take) {
  // Made here, before the readers start, as they are when the first file is read.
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
      [&](size_t k, std::vector<Converter::ReadFile>& read, unsigned) {
        read.clear();
        for (size_t index = k * run; index < std::min(files.size(), (k + 1) * run); ++index) {
          read.push_back(Converter::ReadAhead(files[index].first, files[index].second));
        }
      },
      [&](size_t k, std::vector<Converter::ReadFile>& read) {
        for (size_t i = 0; i < read.size(); ++i) take(k * run + i, std::move(read[i]));
        return true;
      });
}

}  // namespace zel
