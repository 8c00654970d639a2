#include "run/TemporaryName.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zel {
namespace {

// As many links as the system follows in one path before it gives up.
const int kMaxLinks = 40;

}  // namespace

std::string FollowLinks(const std::string& path) {
  std::string followed = path;
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    char to[4096];
    const ssize_t size = ::readlink(followed.c_str(), to, sizeof to);
    if (size < 0) return followed;  // no link (or none that can be read): the file itself
    if (static_cast<size_t>(size) == sizeof to) return path;
    const std::string link(to, static_cast<size_t>(size));
    const size_t slash = followed.rfind('/');
    followed = link.front() == '/' || slash == std::string::npos ? link : followed.substr(0, slash + 1) + link;
  }
  return path;
}

std::string TemporaryPath(const std::string& target) {
  const size_t name = target.rfind('/') + 1;  // 0 without a folder
  return target.substr(0, name) + "." + target.substr(name) + ".tessary-tmp";
}

void RemoveStaleTemporary(const std::string& path) {
  const std::string temporary = TemporaryPath(FollowLinks(path));
  struct stat found;
  if (::lstat(temporary.c_str(), &found) == 0 && S_ISREG(found.st_mode)) ::unlink(temporary.c_str());
}

}  // namespace zel
