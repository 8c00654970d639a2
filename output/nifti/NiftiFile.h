// The bytes of one NIfTI file on their way into it: ".nii" written as they come; ".nii.gz"
// gathered and compressed (libdeflate, level 6) into gzip members of at most
// kGzipMemberBytes uncompressed bytes each, written as each fills, so that an image of any size
// holds no more than that at a time. A gzip file may hold several members, which readers take
// one after another as one stream (RFC 1952, section 2.2); an image of at most that size is one
// member.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

struct libdeflate_compressor;

namespace zel {

class FileWriter;

// The most uncompressed bytes of one gzip member of a ".nii.gz".
constexpr size_t kGzipMemberBytes = size_t(1) << 20;

class NiftiFile {
 public:
  NiftiFile(FileWriter& file, bool gzip);
  ~NiftiFile();
  NiftiFile(const NiftiFile&) = delete;
  NiftiFile& operator=(const NiftiFile&) = delete;

  void Write(const void* data, size_t size);
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  // After the image's last byte: a ".nii.gz" gets the compressed bytes still pending.
  void End();

 private:
  struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const;
  };

  // Writes the pending bytes as one gzip member.
  void Compress();

  FileWriter& file;
  bool gzip;
  // For a ".nii.gz": the compressor, the uncompressed bytes not yet in a member, and the room
  // for one compressed member, all kept for the next.
  std::unique_ptr<libdeflate_compressor, CompressorFree> compressor;
  std::string pending;
  std::string compressed;
};

}  // namespace zel
