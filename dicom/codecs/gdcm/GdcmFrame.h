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

// Sets the frame's shape on `codec`: none when GDCM can be given it, else why not.
DecodeFault SetGdcmShape(gdcm::ImageCodec& codec, const FrameShape& shape);

// Runs a codec's decoding, which may throw: the reason of a throw ("the decoder failed: ..."),
// else none, with `done` what the decoding returned.
DecodeFault GuardedDecode(const std::function<bool()>& decode, bool& done);
// None when `codec` decoded `compressed` into the shape.Bytes() bytes at `out`, else why not.
DecodeFault DecodeGdcmFrame(gdcm::ImageCodec& codec, const FrameShape& shape, const std::string& compressed, char* out);

}  // namespace zel
