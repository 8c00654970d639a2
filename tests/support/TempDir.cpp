/*
 * Creates and removes a test's own folder, and finds optional test data relative to the source
 * directory compiled in.
 */
#include "TempDir.h"

#include <cstdlib>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
  // mkdtemp needs the six X at the end and overwrites them in place, so the string holds the real
  // name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "tessary-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
  path = pattern;
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::filesystem::path FixturesDir() {
  std::filesystem::path dir = std::filesystem::path(TESSARY_SOURCE_DIR) / ".." / "shared" / "fixtures";
  return std::filesystem::is_directory(dir) ? std::filesystem::canonical(dir) : std::filesystem::path();
}

std::filesystem::path PeerSuite(const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(TESSARY_SOURCE_DIR) / ".." / "shared" / "peer-suites" / name;
  return std::filesystem::is_directory(dir) ? std::filesystem::canonical(dir) : std::filesystem::path();
}

}  // namespace testsupport
