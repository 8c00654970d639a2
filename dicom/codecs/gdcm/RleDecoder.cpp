// RLE Lossless: GDCM's codec. Its segment header is checked here first, as GDCM trusts it:
// one segment per byte of each sample, each starting inside the frame's stream in order.
#include <gdcmRLECodec.h>

#include <cstdint>

#include "dicom/codecs/gdcm/GdcmDecoders.h"
#include "dicom/codecs/gdcm/GdcmFrame.h"

namespace zel {
namespace {

uint32_t LittleEndian32(const std::string& bytes, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

std::string CheckSegments(const FrameShape& shape, const std::string& compressed) {
  const size_t kHeader = 64;
  if (compressed.size() < kHeader) return "the RLE header is cut short";
  const uint32_t segments = LittleEndian32(compressed, 0);
  const uint32_t expected = static_cast<uint32_t>(shape.samplesPerPixel * ((shape.bitsAllocated + 7) / 8));
  if (segments != expected)
    return "the RLE header has " + std::to_string(segments) + (segments == 1 ? " segment" : " segments") + ", not " +
           std::to_string(expected);
  uint32_t previous = 0;
  for (uint32_t i = 0; i < segments; ++i) {
    const uint32_t offset = LittleEndian32(compressed, 4 + 4 * i);
    if (offset < kHeader || offset < previous || offset >= compressed.size())
      return "RLE segment " + std::to_string(i + 1) + " starts outside the frame's data";
    previous = offset;
  }
  return std::string();
}

class Rle : public PixelDecoder {
 public:
  std::string Decode(const FrameShape& shape, const std::string& compressed, char* out) const override {
    if (shape.bitsAllocated != 8 && shape.bitsAllocated != 16 && shape.bitsAllocated != 32)
      return "RLE holds 8, 16 or 32 bits allocated, not " + std::to_string(shape.bitsAllocated);
    if (shape.samplesPerPixel != 1 && shape.samplesPerPixel != 3)
      return "RLE holds 1 or 3 samples per pixel, not " + std::to_string(shape.samplesPerPixel);
    const std::string fault = CheckSegments(shape, compressed);
    if (!fault.empty()) return fault;
    gdcm::RLECodec codec;
    codec.SetBufferLength(static_cast<unsigned long>(shape.Bytes()));
    return DecodeGdcmFrame(codec, shape, compressed, out);
  }
};

}  // namespace

const PixelDecoder& GdcmRleDecoder() {
  static const Rle decoder;
  return decoder;
}

}  // namespace zel
