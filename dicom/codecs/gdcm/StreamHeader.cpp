#include "dicom/codecs/gdcm/StreamHeader.h"

#include <cstdint>
#include <cstring>

namespace zel {
namespace {

// The image as a stream's header gives it.
struct StreamImage {
  uint32_t rows = 0;
  uint32_t columns = 0;
  uint32_t components = 0;
  uint32_t precision = 0;  // bits of each sample
};

class Bytes {
 public:
  explicit Bytes(const std::string& stream) : stream(stream) {}
  size_t Size() const { return stream.size(); }
  unsigned At(size_t at) const { return static_cast<unsigned char>(stream[at]); }
  uint32_t Big16(size_t at) const { return (At(at) << 8) | At(at + 1); }
  uint32_t Big32(size_t at) const { return (Big16(at) << 16) | Big16(at + 2); }
  uint64_t Big64(size_t at) const { return (uint64_t(Big32(at)) << 32) | Big32(at + 4); }
  bool Holds(size_t at, const char* text, size_t length) const {
    return at + length <= stream.size() && std::memcmp(stream.data() + at, text, length) == 0;
  }

 private:
  const std::string& stream;
};

// The bits allocated a sample of `precision` bits is stored in.
uint32_t Container(uint32_t precision) { return precision <= 8 ? 8 : precision <= 16 ? 16 : 32; }

DecodeFault Compare(const FrameShape& shape, const StreamImage& image, const std::string& what) {
  if (image.rows != uint32_t(shape.rows) || image.columns != uint32_t(shape.columns))
    return "the " + what + " stream holds " + std::to_string(image.rows) + " x " + std::to_string(image.columns) +
           " pixels, not " + std::to_string(shape.rows) + " x " + std::to_string(shape.columns);
  if (image.components != uint32_t(shape.samplesPerPixel))
    return "the " + what + " stream holds " + std::to_string(image.components) + " samples per pixel, not " +
           std::to_string(shape.samplesPerPixel);
  if (image.precision == 0 || Container(image.precision) != uint32_t(shape.bitsAllocated))
    return "the " + what + " stream holds " + std::to_string(image.precision) + "-bit samples, not samples of " +
           std::to_string(shape.bitsAllocated) + " bits allocated";
  return std::nullopt;
}

bool IsFrameMarker(unsigned marker, bool jpegLs) {
  if (jpegLs) return marker == 0xF7;  // SOF55
  // SOF0 to SOF15, less DHT, JPG and DAC.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// EOI last, before at most one padding byte (writers pad with 00 or FF).
DecodeFault CheckEnd(const Bytes& bytes, const std::string& what) {
  const size_t size = bytes.Size();
  const bool last = size >= 2 && bytes.Big16(size - 2) == 0xFFD9;
  if (!last && !(size >= 3 && bytes.Big16(size - 3) == 0xFFD9)) return "the " + what + " stream does not end with EOI";
  return std::nullopt;
}

// From the end of the first SOS segment at `at`: entropy-coded data, marker segments that
// stay inside the stream (the tables and scans of further passes), and EOI last, before at
// most one padding byte. A segment running past the end leaves GDCM's JPEG decoder waiting
// for more data, its state never freed.
DecodeFault CheckScans(const Bytes& bytes, size_t at) {
  while (true) {
    // Entropy-coded data: stuffed zeros, restart markers and fill bytes are part of it.
    while (at < bytes.Size()) {
      if (bytes.At(at) != 0xFF) {
        ++at;
        continue;
      }
      if (at + 1 >= bytes.Size()) break;
      const unsigned next = bytes.At(at + 1);
      if (next == 0xFF) {
        ++at;
      } else if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
        at += 2;
      } else {
        break;
      }
    }
    if (at + 1 >= bytes.Size()) return "the JPEG stream does not end with EOI";
    const unsigned marker = bytes.At(at + 1);
    at += 2;
    if (marker == 0xD9) {
      if (bytes.Size() - at <= 1) return std::nullopt;  // a padding byte may follow
      return "the JPEG stream has data after its EOI";
    }
    if (marker == 0x01) continue;
    if (at + 2 > bytes.Size()) return "the JPEG stream does not end with EOI";
    const size_t length = bytes.Big16(at);
    if (length < 2 || at + length > bytes.Size()) return "a marker segment of the JPEG stream runs past its end";
    at += length;
  }
}

}  // namespace

DecodeFault CheckJpegStream(const FrameShape& shape, const std::string& stream, bool jpegLs) {
  const std::string what = jpegLs ? "JPEG-LS" : "JPEG";
  const Bytes bytes(stream);
  if (bytes.Size() < 2 || bytes.Big16(0) != 0xFFD8) return "the " + what + " stream does not start with SOI";
  StreamImage image;
  bool frame = false;
  int adobeTransform = -1;
  for (size_t at = 2;;) {
    if (at >= bytes.Size()) return "the " + what + " stream ends before its scan";
    if (bytes.At(at) != 0xFF) return "the " + what + " stream has stray bytes between its markers";
    while (at < bytes.Size() && bytes.At(at) == 0xFF) ++at;  // fill bytes
    if (at >= bytes.Size()) return "the " + what + " stream ends before its scan";
    const unsigned marker = bytes.At(at++);
    if (marker == 0x00) return "the " + what + " stream has stray bytes between its markers";
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // TEM, RST: no segment
    if (marker == 0xD8 || marker == 0xD9) return "the " + what + " stream has no scan";
    if (at + 2 > bytes.Size()) return "the " + what + " stream ends before its scan";
    const size_t length = bytes.Big16(at);
    if (length < 2 || at + length > bytes.Size())
      return "a marker segment of the " + what + " stream runs past its end";
    const size_t data = at + 2, dataLength = length - 2;
    if (IsFrameMarker(marker, jpegLs) && !frame) {
      if (dataLength < 6) return "the " + what + " frame header is cut short";
      image.precision = bytes.At(data);
      image.rows = bytes.Big16(data + 1);
      image.columns = bytes.Big16(data + 3);
      image.components = bytes.At(data + 5);
      frame = true;
    } else if (!jpegLs && marker == 0xE0 && dataLength >= 14 && bytes.Holds(data, "JFIF\0", 5) &&
               bytes.At(data + 5) != 1) {
      return "the JPEG stream's JFIF version is " + std::to_string(bytes.At(data + 5)) + ", not 1";
    } else if (!jpegLs && marker == 0xEE && dataLength >= 12 && bytes.Holds(data, "Adobe", 5)) {
      adobeTransform = static_cast<int>(bytes.At(data + 11));
    } else if (marker == 0xDA) {
      if (!frame) return "the " + what + " stream has a scan before its frame header";
      if (DecodeFault fault = jpegLs ? CheckEnd(bytes, what) : CheckScans(bytes, at + length)) return fault;
      break;
    }
    at += length;
  }
  if (!jpegLs && image.components == 3 && adobeTransform > 1)
    return "the JPEG stream's Adobe colour transform " + std::to_string(adobeTransform) + " is unknown";
  return Compare(shape, image, what);
}

DecodeFault CheckJpeg2000Stream(const FrameShape& shape, const std::string& stream) {
  const Bytes bytes(stream);
  // GDCM drops what follows the last D9 byte, and asserts there is one.
  size_t last = bytes.Size();
  while (last > 0 && bytes.At(last - 1) != 0xD9) --last;
  if (last < 2 || bytes.At(last - 2) != 0xFF) return "the JPEG 2000 stream does not end with EOC";
  // GDCM walks the boxes of a JP2 file, then the codestream's markers up to its first tile's
  // data, trusting every length: each must stay inside the stream.
  size_t start = 0, end = bytes.Size();
  if (bytes.Holds(0, "\x00\x00\x00\x0C\x6A\x50\x20\x20\x0D\x0A\x87\x0A", 12)) {
    bool found = false;
    for (size_t at = 0; !found;) {
      if (at + 8 > bytes.Size()) return "the JPEG 2000 file holds no codestream";
      uint64_t length = bytes.Big32(at);
      size_t header = 8;
      if (length == 1) {
        if (at + 16 > bytes.Size()) return "the JPEG 2000 file holds no codestream";
        length = bytes.Big64(at + 8);
        header = 16;
      } else if (length == 0) {
        length = bytes.Size() - at;
      }
      if (length < header || length > bytes.Size() - at) return "a box of the JPEG 2000 file runs past its end";
      found = bytes.Holds(at + 4, "jp2c", 4);
      if (found) {
        start = at + header;
        end = at + static_cast<size_t>(length);
      }
      at += static_cast<size_t>(length);
    }
  }
  if (start + 4 > end || bytes.Big16(start) != 0xFF4F || bytes.Big16(start + 2) != 0xFF51)
    return "the JPEG 2000 stream does not start with SOC and SIZ";
  for (size_t at = start; at + 2 <= end;) {
    const uint32_t marker = bytes.Big16(at);
    at += 2;
    if (marker == 0xFF93) break;  // SOD: the first tile's data
    // SOC, EPH, EOC and the reserved FF30 to FF3F have no segment.
    if (marker == 0xFF4F || marker == 0xFF92 || marker == 0xFFD9 || (marker >= 0xFF30 && marker <= 0xFF3F)) continue;
    if (at + 2 > end) break;
    const size_t length = bytes.Big16(at);
    if (length < 2) break;
    at += 2;
    if (length - 2 > end - at) return "a marker segment of the JPEG 2000 stream runs past its end";
    if (marker == 0xFF52) {  // COD: GDCM reads its transforms, and stops unless it is reversible
      if (at + 10 > end) return "the JPEG 2000 COD segment is cut short";
      if (bytes.At(at + 4) > 1 || bytes.At(at + 9) != 1) break;
    }
    at += length - 2;
  }
  const size_t siz = start + 4;
  if (siz + 38 > end) return "the JPEG 2000 SIZ segment is cut short";
  const uint32_t components = bytes.Big16(siz + 36);
  if (bytes.Big16(siz) != 38 + 3 * components || siz + 38 + 3 * size_t(components) > end)
    return "the JPEG 2000 SIZ segment is cut short";
  const uint32_t right = bytes.Big32(siz + 4), bottom = bytes.Big32(siz + 8);
  const uint32_t left = bytes.Big32(siz + 12), top = bytes.Big32(siz + 16);
  if (right <= left || bottom <= top) return "the JPEG 2000 SIZ segment declares no image";
  StreamImage image;
  image.columns = right - left;
  image.rows = bottom - top;
  image.components = components;
  for (uint32_t c = 0; c < components; ++c) {
    const size_t at = siz + 38 + 3 * size_t(c);
    if (bytes.At(at + 1) != 1 || bytes.At(at + 2) != 1) return "the JPEG 2000 stream has subsampled components";
    const uint32_t precision = (bytes.At(at) & 0x7F) + 1;
    if (c > 0 && precision != image.precision) return "the JPEG 2000 stream's components differ in width";
    image.precision = precision;
  }
  return Compare(shape, image, "JPEG 2000");
}

}  // namespace zel
