// The bytes of one NIfTI file on their way into it: ".nii" written as they come, or ".nii.gz"
// gathered and compressed as one gzip member (libdeflate, level 6) when the image ends.
#pragma once

#include <cstddef>
#include <string>

namespace zel {

class FileWriter;

class NiftiFile {
 public:
  NiftiFile(FileWriter& file, bool gzip);
  NiftiFile(const NiftiFile&) = delete;
  NiftiFile& operator=(const NiftiFile&) = delete;

  void Write(const void* data, size_t size);
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  // After the image's last byte: a ".nii.gz" gets its compressed bytes.
  void End();

 private:
  FileWriter& file;
  bool gzip;
  std::string pending;  // the uncompressed bytes of a ".nii.gz"
};

// `bytes` as one gzip member at compression level 6.
std::string GzipBytes(const std::string& bytes);

}  // namespace zel
