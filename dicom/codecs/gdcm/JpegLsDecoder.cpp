// JPEG-LS lossless and near-lossless: GDCM's codec over CharLS. Its whole-element Decode
// keeps the compressed copy it makes when CharLS refuses a stream, so the frame goes through
// the codec's region reader instead, which decodes the whole frame straight into place and
// checks its size. The stream's header is checked first (see CheckJpegStream): CharLS sizes
// its output from it, and takes seconds over a stream that has no EOI at its end.
#include <gdcmJPEGLSCodec.h>

#include <cstdint>
#include <exception>
#include <sstream>

#include "dicom/codecs/gdcm/GdcmDecoders.h"
#include "dicom/codecs/gdcm/GdcmFrame.h"
#include "dicom/codecs/gdcm/StreamHeader.h"

namespace zel {
namespace {

void PutItem(std::ostream& items, uint16_t element, const std::string& value) {
  const uint32_t length = static_cast<uint32_t>(value.size());
  const char header[8] = {'\xFE',
                          '\xFF',
                          static_cast<char>(element & 0xFF),
                          static_cast<char>(element >> 8),
                          static_cast<char>(length & 0xFF),
                          static_cast<char>((length >> 8) & 0xFF),
                          static_cast<char>((length >> 16) & 0xFF),
                          static_cast<char>(length >> 24)};
  items.write(header, sizeof header);
  items << value;
}

class WholeFrameCodec : public gdcm::JPEGLSCodec {
 public:
  // The codec's shape set: decodes `compressed` into the frame's bytes at `out`.
  bool DecodeFrame(const std::string& compressed, char* out) {
    // As the pixel data stores it: an empty offset table, one fragment, the delimiter.
    std::stringstream items;
    PutItem(items, 0xE000, std::string());
    PutItem(items, 0xE000, compressed);
    PutItem(items, 0xE0DD, std::string());
    const unsigned int* dimensions = GetDimensions();
    return DecodeExtent(out, 0, dimensions[0] - 1, 0, dimensions[1] - 1, 0, 0, items);
  }
};

class JpegLs : public PixelDecoder {
 public:
  DecodeFault Check(const FrameShape& shape, const std::string& compressed) const override {
    return CheckJpegStream(shape, compressed, true);
  }
  DecodeFault Decode(const FrameShape& shape, const std::string& compressed, char* out) const override {
    if (compressed.size() > UINT32_MAX - 1) return "the frame's compressed data is over 4 GB";
    WholeFrameCodec codec;
    if (DecodeFault fault = SetGdcmShape(codec, shape)) return fault;
    bool done = false;
    if (DecodeFault failed = GuardedDecode([&] { return codec.DecodeFrame(compressed, out); }, done)) return failed;
    if (!done) return "the decoder could not read the compressed data";
    return std::nullopt;
  }
};

}  // namespace

const PixelDecoder& GdcmJpegLsDecoder() {
  static const JpegLs decoder;
  return decoder;
}

}  // namespace zel
