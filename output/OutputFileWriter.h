// Writes one output file and tells whether every byte reached it, so that a write
// that fails part-way (a full disk) is reported instead of passing for done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zel {

class OutputFileWriter {
 public:
  // Opens `path` for binary writing, replacing what it held.
  explicit OutputFileWriter(const std::string& path);
  ~OutputFileWriter();
  OutputFileWriter(const OutputFileWriter&) = delete;
  OutputFileWriter& operator=(const OutputFileWriter&) = delete;

  bool IsOpen() const { return file != nullptr; }
  void Write(const void* data, size_t size);
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  // 16-bit values, little-endian.
  void WriteLittle16(const std::vector<uint16_t>& values);
  // 1- or 2-byte values as stored, little-endian.
  template <typename T>
  void WriteValues(const std::vector<T>& values);
  // Closes the file. False, after logging "Cannot write file <path>", when any byte
  // could not be written.
  bool Close();

 private:
  std::string path;
  FILE* file = nullptr;
  bool failed = false;
};

template <typename T>
void OutputFileWriter::WriteValues(const std::vector<T>& values) {
  static_assert(sizeof(T) == 1 || sizeof(T) == 2, "1- or 2-byte values");
  if constexpr (sizeof(T) == 1) {
    Write(values.data(), values.size());
  } else {
    WriteLittle16(std::vector<uint16_t>(values.begin(), values.end()));
  }
}

}  // namespace zel
