// One output file written in binary. What becomes of it goes into the series' result: a
// file that cannot be created is failed with the system's reason (the writer says so in its
// own words, or not at all); a failed write (a full disk, a vanished directory) is reported
// once with wxLogError "Cannot write file <path>" when the file is closed, and failed too;
// a file closed with every byte in it is written. It is never silent.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace zel {

class SeriesRun;

class FileWriter {
 public:
  // Opens `path` for writing, replacing its contents; IsOpen tells whether that worked.
  FileWriter(const std::string& path, SeriesRun& series);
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
  // Keeps the reason of the first failure, from errno.
  void Fail();

  std::string path;
  SeriesRun& series;
  std::FILE* file;
  std::unique_ptr<char[]> buffer;  // the stream's; outlives it, as Close runs first
  std::string failure;             // empty while nothing failed
};

}  // namespace zel
