/*
 * Takes a snapshot of file metadata for a set of paths when constructed; two snapshots, one made
 * before a run and one after, are compared path by path. Lookups use the stored values and do not
 * go back to the disk.
 */
#include "cli/OutputState.h"

#include <sys/stat.h>

namespace zel {

OutputState::OutputState(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) states[path] = Read(path);
}

bool OutputState::Exists(const std::string& path) const { return Get(path).exists; }

bool OutputState::ChangedSince(const OutputState& before, const std::string& path) const {
  FileState now = Get(path), then = before.Get(path);
  if (now.exists != then.exists) return true;
  // Any one difference is enough: a file rewritten in place at the same size still shows by its
  // modification time.
  return now.exists && (now.inode != then.inode || now.size != then.size ||
                        now.modifiedSeconds != then.modifiedSeconds ||
                        now.modifiedNanoseconds != then.modifiedNanoseconds);
}

OutputState::FileState OutputState::Read(const std::string& path) {
  FileState state;
  struct stat info {};
  // Follows links, so a link to a regular file counts as one. A directory, or a path that stat
  // fails on, reads as absent.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return state;
  state.exists = true;
  state.inode = info.st_ino;
  state.size = static_cast<uint64_t>(info.st_size);
  state.modifiedSeconds = info.st_mtim.tv_sec;
  state.modifiedNanoseconds = info.st_mtim.tv_nsec;
  return state;
}

OutputState::FileState OutputState::Get(const std::string& path) const {
  auto it = states.find(path);
  // A path that was not in the constructor's list also reads as absent.
  return it == states.end() ? FileState() : it->second;
}

}  // namespace zel
