// One output file written in binary. A failed write (a full disk, a vanished directory)
// is reported once with wxLogError "Cannot write file <path>" when the file is closed;
// it is never silent.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace zel {

class FileWriter {
 public:
  // Opens `path` for writing, replacing its contents; IsOpen tells whether that worked.
  explicit FileWriter(const std::string& path);
  // Closes the file if that was not done yet.
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  bool IsOpen() const { return file != nullptr; }
  void Write(const void* data, size_t size);
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  // True when every byte reached the file.
  bool Close();

 private:
  std::string path;
  std::FILE* file;
  std::unique_ptr<char[]> buffer;  // the stream's; outlives it, as Close runs first
  bool failed = false;
};

}  // namespace zel
