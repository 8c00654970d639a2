// JPEG baseline, extended and lossless (process 14): GDCM's codec over the IJG libraries it
// builds for 8, 12 and 16 bits, which it picks from the bits stored. The stream's markers are
// checked first (see CheckJpegStream).
#include <gdcmJPEGCodec.h>

#include "dicom/codecs/gdcm/GdcmDecoders.h"
#include "dicom/codecs/gdcm/GdcmFrame.h"
#include "dicom/codecs/gdcm/StreamHeader.h"

namespace zel {
namespace {

class Jpeg : public PixelDecoder {
 public:
  DecodeFault Check(const FrameShape& shape, const std::string& compressed) const override {
    return CheckJpegStream(shape, compressed, false);
  }
  DecodeFault Decode(const FrameShape& shape, const std::string& compressed, char* out) const override {
    gdcm::JPEGCodec codec;
    return DecodeGdcmFrame(codec, shape, compressed, out);
  }
};

}  // namespace

const PixelDecoder& GdcmJpegDecoder() {
  static const Jpeg decoder;
  return decoder;
}

}  // namespace zel
