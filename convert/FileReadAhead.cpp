#include "convert/FileReadAhead.h"

#include <algorithm>

#include "dicom/DicomDictionary.h"

namespace zel {
namespace {

const size_t kRun = 8;  // files a reader takes at once

}  // namespace

FileReadAhead::FileReadAhead(std::vector<std::pair<std::string, bool>> files, unsigned jobs)
    : files(std::move(files)), window(16 * std::max(jobs, 1u)) {
  // Made here, before the readers start, as they are when the first file is read.
  GenericDictionary();
  NumarisDictionary();
  for (unsigned k = 0; k < std::max(jobs, 1u) && k < this->files.size(); ++k) workers.emplace_back([this] { Work(); });
}

FileReadAhead::~FileReadAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  roomToRead.notify_all();
  for (std::thread& worker : workers) worker.join();
}

void FileReadAhead::Work() {
  std::vector<Converter::ReadFile> run;
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    roomToRead.wait(lock, [&] { return stopping || nextToRead >= files.size() || nextToRead < nextToTake + window; });
    if (stopping || nextToRead >= files.size()) return;
    const size_t first = nextToRead;
    nextToRead = std::min(files.size(), first + kRun);
    const size_t end = nextToRead;
    lock.unlock();
    run.clear();
    for (size_t index = first; index < end; ++index)
      run.push_back(Converter::ReadAhead(files[index].first, files[index].second));
    lock.lock();
    for (size_t index = first; index < end; ++index) ready.emplace(index, std::move(run[index - first]));
    if (first <= nextToTake && nextToTake < end) fileReady.notify_one();
  }
}

Converter::ReadFile FileReadAhead::Next() {
  if (taken.empty()) {
    std::unique_lock<std::mutex> lock(mutex);
    fileReady.wait(lock, [&] { return ready.count(nextToTake) > 0; });
    for (auto entry = ready.begin(); entry != ready.end() && entry->first == nextToTake; entry = ready.erase(entry)) {
      taken.push_back(std::move(entry->second));
      ++nextToTake;
    }
    roomToRead.notify_all();
  }
  Converter::ReadFile read = std::move(taken.front());
  taken.pop_front();
  return read;
}

}  // namespace zel
