// A fresh directory under the system's temporary folder, removed with its contents at the end of a test.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path; }
  std::string File(const std::string& name) const { return (path / name).string(); }

 private:
  std::filesystem::path path;
};

// The folder of real scanner files beside the project, or empty when it is absent.
std::filesystem::path FixturesDir();
// The peer suite `name` (real scanner files with reference outputs) beside the project, or
// empty when it is absent.
std::filesystem::path PeerSuite(const std::string& name);

}  // namespace testsupport
