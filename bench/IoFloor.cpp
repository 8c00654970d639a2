// tessary-iofloor INPUT LIKE OUTPUT: the physical floor of a conversion. Reads every file
// under INPUT once, in large blocks, then writes under OUTPUT one file for each file under
// LIKE, with the same relative path and size.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const size_t kBlock = 1 << 20;

bool ReadAll(const fs::path& path, std::vector<char>& buffer) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  ssize_t got;
  while ((got = read(fd, buffer.data(), buffer.size())) > 0) {
  }
  close(fd);
  return got == 0;
}

bool WriteSized(const fs::path& path, uintmax_t size, const std::vector<char>& buffer) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  while (size > 0) {
    size_t chunk = static_cast<size_t>(std::min<uintmax_t>(size, buffer.size()));
    ssize_t put = write(fd, buffer.data(), chunk);
    if (put <= 0) break;
    size -= static_cast<uintmax_t>(put);
  }
  return close(fd) == 0 && size == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tessary-iofloor INPUT LIKE OUTPUT\n");
    return 2;
  }
  std::vector<char> buffer(kBlock, 'x');
  for (const auto& entry : fs::recursive_directory_iterator(argv[1])) {
    if (entry.is_regular_file() && !ReadAll(entry.path(), buffer)) {
      std::fprintf(stderr, "tessary-iofloor: cannot read %s\n", entry.path().c_str());
      return 1;
    }
  }
  fs::path like = argv[2], output = argv[3];
  for (const auto& entry : fs::recursive_directory_iterator(like)) {
    fs::path target = output / fs::relative(entry.path(), like);
    if (entry.is_directory()) {
      fs::create_directories(target);
    } else if (entry.is_regular_file()) {
      fs::create_directories(target.parent_path());
      if (!WriteSized(target, entry.file_size(), buffer)) {
        std::fprintf(stderr, "tessary-iofloor: cannot write %s\n", target.c_str());
        return 1;
      }
    }
  }
  return 0;
}
