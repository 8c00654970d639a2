// JPEG-LS lossless and near-lossless: GDCM's codec over CharLS.
#include <gdcmJPEGLSCodec.h>

#include "dicom/codecs/gdcm/GdcmDecoders.h"
#include "dicom/codecs/gdcm/GdcmFrame.h"

namespace zel {
namespace {

class JpegLs : public PixelDecoder {
 public:
  std::string Decode(const FrameShape& shape, const std::string& compressed, char* out) const override {
    gdcm::JPEGLSCodec codec;
    codec.SetBufferLength(static_cast<unsigned long>(shape.Bytes()));
    return DecodeGdcmFrame(codec, shape, compressed, out);
  }
  bool EndsWithEoi() const override { return true; }
};

}  // namespace

const PixelDecoder& GdcmJpegLsDecoder() {
  static const JpegLs decoder;
  return decoder;
}

}  // namespace zel
