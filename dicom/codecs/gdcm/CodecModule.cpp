// The codec module's entry: GDCM's decoders, loaded into the program on the first compressed
// frame, so that a run without compressed files never loads GDCM.
#include "dicom/CodecFamily.h"
#include "dicom/codecs/gdcm/GdcmDecoders.h"

namespace {

// By CodecFamily.
const zel::PixelDecoder& (*const kDecoders[])() = {zel::GdcmJpegDecoder, zel::GdcmJpegLsDecoder,
                                                   zel::GdcmJpeg2000Decoder, zel::GdcmRleDecoder};

}  // namespace

extern "C" __attribute__((visibility("default"))) const zel::PixelDecoder* TessaryPixelDecoder(int family) {
  if (family < 0 || family >= static_cast<int>(sizeof kDecoders / sizeof kDecoders[0])) return nullptr;
  return &kDecoders[family]();
}
