// Runs one of GDCM's image codecs over one frame: the shape checked and set on the codec, the
// stream handed over as a single fragment, the decoded bytes checked against the frame's size.
#pragma once

#include <functional>
#include <string>

#include "dicom/PixelDecoder.h"

namespace gdcm {
class ImageCodec;
}

namespace zel {

// Sets the frame's shape on `codec`: empty when GDCM can be given it, else why not.
std::string SetGdcmShape(gdcm::ImageCodec& codec, const FrameShape& shape);

// Runs a codec's decoding, which may throw: the reason of a throw ("the decoder failed: ..."),
// else empty, with `done` what the decoding returned.
std::string GuardedDecode(const std::function<bool()>& decode, bool& done);
// Empty when `codec` decoded `compressed` into the shape.Bytes() bytes at `out`, else why not.
std::string DecodeGdcmFrame(gdcm::ImageCodec& codec, const FrameShape& shape, const std::string& compressed, char* out);

}  // namespace zel
