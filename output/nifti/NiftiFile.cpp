/*
 * Passes an image's bytes to its FileWriter, either as they come or cut into gzip members. Write
 * gathers bytes in `pending`, Compress turns a full `pending` into one member, and End does the
 * same for what is left. The caller must call End after the last byte, since the destructor writes
 * nothing and the remainder would be lost.
 */
#include "output/nifti/NiftiFile.h"

#include <libdeflate.h>

#include <algorithm>
#include <new>
#include <stdexcept>

#include "output/files/FileWriter.h"

namespace zel {
namespace {

const int kCompressionLevel = 6;

}  // namespace

void NiftiFile::CompressorFree::operator()(libdeflate_compressor* compressor) const {
  libdeflate_free_compressor(compressor);
}

NiftiFile::NiftiFile(FileWriter& file, bool gzip) : file(file), gzip(gzip) {
  if (!gzip) return;
  compressor.reset(libdeflate_alloc_compressor(kCompressionLevel));
  if (!compressor) throw std::bad_alloc();
  pending.reserve(kGzipMemberBytes);
  compressed.resize(libdeflate_gzip_compress_bound(compressor.get(), kGzipMemberBytes));
}

NiftiFile::~NiftiFile() = default;

void NiftiFile::Write(const void* data, size_t size) {
  if (!gzip) {
    file.Write(data, size);
    return;
  }
  const char* bytes = static_cast<const char*>(data);
  // Cuts the data at member boundaries whatever sizes the callers write: 2.5 MiB on an empty
  // `pending` gives two members and leaves 512 KiB waiting.
  while (size > 0) {
    const size_t taken = std::min(size, kGzipMemberBytes - pending.size());
    pending.append(bytes, taken);
    bytes += taken;
    size -= taken;
    if (pending.size() == kGzipMemberBytes) Compress();
  }
}

void NiftiFile::Compress() {
  const size_t size = libdeflate_gzip_compress(compressor.get(), pending.data(), pending.size(), compressed.data(),
                                               compressed.size());
  // The bound holds every member; a zero size would mean it did not.
  if (size == 0) throw std::logic_error("gzip output larger than its bound");
  file.Write(compressed.data(), size);
  pending.clear();
}

void NiftiFile::End() {
  // An image whose size is a whole number of members has nothing pending.
  if (gzip && !pending.empty()) Compress();
}

}  // namespace zel
