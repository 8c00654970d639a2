// The decoders of the codec module, one adapter a codec family, all from GDCM's codecs. The
// module is loaded on the first compressed frame (see dicom/codecs/Decoders.h).
#pragma once

#include "dicom/PixelDecoder.h"

namespace zel {

const PixelDecoder& GdcmJpegDecoder();      // JPEG baseline, extended and lossless (process 14)
const PixelDecoder& GdcmJpegLsDecoder();    // JPEG-LS lossless and near-lossless
const PixelDecoder& GdcmJpeg2000Decoder();  // JPEG 2000, reversible and irreversible
const PixelDecoder& GdcmRleDecoder();       // RLE Lossless

}  // namespace zel
