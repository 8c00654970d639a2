#include "convert/FileReadAhead.h"

#include "dicom/DicomDictionary.h"
#include "run/HeldLog.h"

namespace zel {

FileReadAhead::FileReadAhead(std::vector<std::pair<std::string, bool>> files, unsigned jobs)
    : files(std::move(files)), window(16 * std::max(jobs, 1u)) {
  // Made here, so that what making them logs comes first, as it does when the first file is read.
  GenericDictionary();
  NumarisDictionary();
  for (unsigned k = 0; k < std::max(jobs, 1u) && k < this->files.size(); ++k) workers.emplace_back([this] { Work(); });
}

FileReadAhead::~FileReadAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  changed.notify_all();
  for (std::thread& worker : workers) worker.join();
}

void FileReadAhead::Work() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    changed.wait(lock, [&] { return stopping || nextToRead >= files.size() || nextToRead < nextToTake + window; });
    if (stopping || nextToRead >= files.size()) return;
    const size_t index = nextToRead++;
    lock.unlock();
    HeldLog held;
    wxLog* previous = wxLog::SetThreadActiveTarget(&held);
    Converter::ReadFile read = Converter::ReadAhead(files[index].first, files[index].second);
    wxLog::SetThreadActiveTarget(previous);
    read.messages = held.Take();
    lock.lock();
    ready.emplace(index, std::move(read));
    changed.notify_all();
  }
}

Converter::ReadFile FileReadAhead::Next() {
  std::unique_lock<std::mutex> lock(mutex);
  changed.wait(lock, [&] { return ready.count(nextToTake) > 0; });
  auto entry = ready.find(nextToTake);
  Converter::ReadFile read = std::move(entry->second);
  ready.erase(entry);
  ++nextToTake;
  changed.notify_all();
  return read;
}

}  // namespace zel
