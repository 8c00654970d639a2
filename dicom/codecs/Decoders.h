// The decoder of each codec family, one adapter a file, all from GDCM's codecs.
#pragma once

#include "dicom/PixelDecoder.h"

namespace zel {

const PixelDecoder& JpegDecoder();      // JPEG baseline, extended and lossless (process 14)
const PixelDecoder& JpegLsDecoder();    // JPEG-LS lossless and near-lossless
const PixelDecoder& Jpeg2000Decoder();  // JPEG 2000, reversible and irreversible
const PixelDecoder& RleDecoder();       // RLE Lossless

}  // namespace zel
