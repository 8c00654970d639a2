// JPEG baseline, extended and lossless (process 14): GDCM's codec over the IJG libraries it
// builds for 8, 12 and 16 bits, which it picks from the bits stored.
#include <gdcmJPEGCodec.h>

#include "dicom/codecs/gdcm/GdcmDecoders.h"
#include "dicom/codecs/gdcm/GdcmFrame.h"

namespace zel {
namespace {

class Jpeg : public PixelDecoder {
 public:
  std::string Decode(const FrameShape& shape, const std::string& compressed, char* out) const override {
    gdcm::JPEGCodec codec;
    return DecodeGdcmFrame(codec, shape, compressed, out);
  }
  bool EndsWithEoi() const override { return true; }
};

}  // namespace

const PixelDecoder& GdcmJpegDecoder() {
  static const Jpeg decoder;
  return decoder;
}

}  // namespace zel
