#include "output/nifti/NiftiFile.h"

#include <libdeflate.h>

#include <memory>
#include <stdexcept>

#include "output/files/FileWriter.h"

namespace zel {
namespace {

const int kCompressionLevel = 6;

struct CompressorFree {
  void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

}  // namespace

std::string GzipBytes(const std::string& bytes) {
  std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(libdeflate_alloc_compressor(kCompressionLevel));
  if (!compressor) throw std::bad_alloc();
  std::string compressed(libdeflate_gzip_compress_bound(compressor.get(), bytes.size()), '\0');
  const size_t size =
      libdeflate_gzip_compress(compressor.get(), bytes.data(), bytes.size(), compressed.data(), compressed.size());
  // The bound holds every input; a zero size would mean it did not.
  if (size == 0) throw std::logic_error("gzip output larger than its bound");
  compressed.resize(size);
  return compressed;
}

NiftiFile::NiftiFile(FileWriter& file, bool gzip) : file(file), gzip(gzip) {}

void NiftiFile::Write(const void* data, size_t size) {
  if (!gzip) {
    file.Write(data, size);
    return;
  }
  pending.append(static_cast<const char*>(data), size);
}

void NiftiFile::End() {
  if (!gzip) return;
  file.Write(GzipBytes(pending));
  pending.clear();
  pending.shrink_to_fit();
}

}  // namespace zel
