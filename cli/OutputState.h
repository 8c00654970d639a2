// What stands at a set of output paths before and after a run, so that the run can tell
// which files it wrote.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zel {

class OutputState {
 public:
  explicit OutputState(const std::vector<std::string>& paths);

  bool Exists(const std::string& path) const;
  // Whether the file at `path` is a different one, or differently written, than in `before`.
  bool ChangedSince(const OutputState& before, const std::string& path) const;

 private:
  struct FileState {
    bool exists = false;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
  };
  static FileState Read(const std::string& path);
  FileState Get(const std::string& path) const;

  std::map<std::string, FileState> states;
};

}  // namespace zel
