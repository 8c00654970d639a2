// The decoder of each codec family as the syntax table names it. Each stands for the decoder
// of the codec module (GDCM's codecs, dicom/codecs/gdcm/), which is loaded from beside the
// program on the first frame one decodes; without the module, decoding says why.
#pragma once

#include "dicom/PixelDecoder.h"

namespace zel {

const PixelDecoder& JpegDecoder();      // JPEG baseline, extended and lossless (process 14)
const PixelDecoder& JpegLsDecoder();    // JPEG-LS lossless and near-lossless
const PixelDecoder& Jpeg2000Decoder();  // JPEG 2000, reversible and irreversible
const PixelDecoder& RleDecoder();       // RLE Lossless

}  // namespace zel
