// JPEG 2000, reversible and irreversible: GDCM's codec over OpenJPEG.
#include <gdcmJPEG2000Codec.h>

#include "dicom/codecs/gdcm/GdcmDecoders.h"
#include "dicom/codecs/gdcm/GdcmFrame.h"
#include "dicom/codecs/gdcm/StreamHeader.h"

namespace zel {
namespace {

class Jpeg2000 : public PixelDecoder {
 public:
  // GDCM sizes its buffer from the DICOM header and fills it from the codestream's.
  DecodeFault Check(const FrameShape& shape, const std::string& compressed) const override {
    return CheckJpeg2000Stream(shape, compressed);
  }
  DecodeFault Decode(const FrameShape& shape, const std::string& compressed, char* out) const override {
    gdcm::JPEG2000Codec codec;
    return DecodeGdcmFrame(codec, shape, compressed, out);
  }
};

}  // namespace

const PixelDecoder& GdcmJpeg2000Decoder() {
  static const Jpeg2000 decoder;
  return decoder;
}

}  // namespace zel
