// Files read ahead on worker threads for Converter::AddRead, handed out in the order given: a
// window of files at a time, so that what waits to be taken stays small.
#pragma once

#include <condition_variable>
#include <cstddef>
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
  std::mutex mutex;
  std::condition_variable changed;
  size_t nextToRead = 0;
  size_t nextToTake = 0;
  std::map<size_t, Converter::ReadFile> ready;
  bool stopping = false;
  std::vector<std::thread> workers;
};

}  // namespace zel
