// Runs one of GDCM's image codecs over one frame: the shape set on the codec, the stream
// handed over as a single fragment, the decoded bytes checked against the frame's size.
#pragma once

#include <string>

#include "dicom/PixelDecoder.h"

namespace gdcm {
class ImageCodec;
}

namespace zel {

// Empty when `codec` decoded `compressed` into the shape.Bytes() bytes at `out`, else why not.
std::string DecodeGdcmFrame(gdcm::ImageCodec& codec, const FrameShape& shape, const std::string& compressed, char* out);

}  // namespace zel
