// Files read ahead on worker threads for Converter::AddRead, handed out in the order given: a
// window of files at a time, so that what waits to be taken stays small.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "convert/Converter.h"

namespace zel {

class FileReadAhead {
 public:
  // `files`: each path with whether its name is to be checked (a walked folder's file).
  FileReadAhead(std::vector<std::pair<std::string, bool>> files, unsigned jobs);
  ~FileReadAhead();
  FileReadAhead(const FileReadAhead&) = delete;
  FileReadAhead& operator=(const FileReadAhead&) = delete;

  // The next file in the order given, once it is read; call it once for each file.
  Converter::ReadFile Next();

 private:
  void Work();

  const std::vector<std::pair<std::string, bool>> files;
  const size_t window;
  // A reader takes a run of files at a time and the taker every file ready in order, so
  // that the lock is not taken twice per file by every thread.
  std::mutex mutex;
  // Each side wakes only the other, and only when it has something for it: the taker when
  // the run holding the file it waits for is ready, the readers when the window moves on.
  std::condition_variable fileReady;
  std::condition_variable roomToRead;
  size_t nextToRead = 0;
  size_t nextToTake = 0;  // the first file not moved to `taken`
  std::map<size_t, Converter::ReadFile> ready;
  bool stopping = false;
  std::deque<Converter::ReadFile> taken;  // the taker's own, in order
  std::vector<std::thread> workers;
};

}  // namespace zel
