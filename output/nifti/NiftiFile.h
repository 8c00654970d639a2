// One NIfTI file on its way to disk: ".nii" written as it comes, or ".nii.gz" gathered and
// compressed as one gzip member (libdeflate, level 6) when it is closed. What becomes of the
// file goes into the series' result as for every FileWriter.
#pragma once

#include <cstddef>
#include <string>

#include "output/files/FileWriter.h"

namespace zel {

class SeriesRun;

class NiftiFile {
 public:
  NiftiFile(const std::string& path, bool gzip, SeriesRun& series);
  NiftiFile(const NiftiFile&) = delete;
  NiftiFile& operator=(const NiftiFile&) = delete;

  bool IsOpen() const { return file.IsOpen(); }
  void Write(const void* data, size_t size);
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  // True when every byte reached the file.
  bool Close();

 private:
  FileWriter file;
  bool gzip;
  std::string pending;  // the uncompressed bytes of a ".nii.gz"
};

// `bytes` as one gzip member at compression level 6.
std::string GzipBytes(const std::string& bytes);

}  // namespace zel
