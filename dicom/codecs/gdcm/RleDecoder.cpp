// RLE Lossless: GDCM's codec. Its segment header is checked here first, as GDCM trusts it:
// one segment per byte of each sample, each starting inside the frame's stream in order and
// long enough to give its bytes of the frame.
#include <gdcmRLECodec.h>

#include <cstdint>
#include <vector>

#include "dicom/codecs/gdcm/GdcmDecoders.h"
#include "dicom/codecs/gdcm/GdcmFrame.h"

namespace zel {
namespace {

uint32_t LittleEndian32(const std::string& bytes, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// A segment of n bytes decodes to at most 64 n: a two-byte replicate run gives 128.
const uint64_t kMostExpansion = 64;

DecodeFault CheckSegments(const FrameShape& shape, const std::string& compressed) {
  const size_t kHeader = 64;
  if (compressed.size() < kHeader) return "the RLE header is cut short";
  const uint32_t segments = LittleEndian32(compressed, 0);
  const uint32_t expected = static_cast<uint32_t>(shape.samplesPerPixel * ((shape.bitsAllocated + 7) / 8));
  if (segments != expected)
    return "the RLE header has " + std::to_string(segments) + (segments == 1 ? " segment" : " segments") + ", not " +
           std::to_string(expected);
  std::vector<uint32_t> offsets;
  for (uint32_t i = 0; i < segments; ++i) {
    const uint32_t offset = LittleEndian32(compressed, 4 + 4 * i);
    if (offset < kHeader || (i > 0 && offset < offsets.back()) || offset >= compressed.size())
      return "RLE segment " + std::to_string(i + 1) + " starts outside the frame's data";
    offsets.push_back(offset);
  }
  // Each segment gives one byte of every sample.
  const uint64_t plane = uint64_t(shape.rows) * uint64_t(shape.columns);
  for (uint32_t i = 0; i < segments; ++i) {
    const uint64_t end = i + 1 < segments ? offsets[i + 1] : compressed.size();
    if (plane > kMostExpansion * (end - offsets[i]))
      return "RLE segment " + std::to_string(i + 1) + " is too short for " + std::to_string(shape.rows) + " x " +
             std::to_string(shape.columns) + " pixels";
  }
  return std::nullopt;
}

class Rle : public PixelDecoder {
 public:
  DecodeFault Check(const FrameShape& shape, const std::string& compressed) const override {
    if (shape.bitsAllocated != 8 && shape.bitsAllocated != 16 && shape.bitsAllocated != 32)
      return "RLE holds 8, 16 or 32 bits allocated, not " + std::to_string(shape.bitsAllocated);
    if (shape.samplesPerPixel != 1 && shape.samplesPerPixel != 3)
      return "RLE holds 1 or 3 samples per pixel, not " + std::to_string(shape.samplesPerPixel);
    return CheckSegments(shape, compressed);
  }
  DecodeFault Decode(const FrameShape& shape, const std::string& compressed, char* out) const override {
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
