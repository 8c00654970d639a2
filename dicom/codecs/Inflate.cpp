/*
 * Inflates a raw deflate stream onto the end of a string, chunk by chunk, until the stream ends,
 * fails, runs out of input or reaches the limit.
 */
#include "dicom/codecs/Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace zel {

void InflateRaw(const char* compressed, size_t size, std::string& out, size_t limit) {
  z_stream stream{};
  // Negative window bits: a raw stream without zlib's header and checksum.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return;
  const size_t start = out.size();
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed));
  int result = Z_OK;
  size_t left = size;
  while (result == Z_OK) {
    // zlib counts input in uInt, so larger input is handed over in portions.
    if (stream.avail_in == 0 && left > 0) {
      stream.avail_in = static_cast<uInt>(std::min<size_t>(left, UINT_MAX));
      left -= stream.avail_in;
    }
    const size_t produced = out.size() - start;
    if (produced >= limit) break;
    // With size 1000 and limit 100000 the chunks are 65536, then at most 34464.
    const size_t chunk = std::min<size_t>({limit - produced, std::max<size_t>(size * 4, 64 * 1024), UINT_MAX});
    const size_t before = out.size();
    out.resize(before + chunk);
    stream.next_out = reinterpret_cast<Bytef*>(&out[before]);
    stream.avail_out = static_cast<uInt>(chunk);
    result = inflate(&stream, Z_NO_FLUSH);
    out.resize(before + (chunk - stream.avail_out));
    // No progress and no input left: the stream was cut short.
    if (result == Z_BUF_ERROR && stream.avail_in == 0 && left == 0) break;
    if (result == Z_BUF_ERROR) result = Z_OK;
  }
  inflateEnd(&stream);
}

}  // namespace zel
