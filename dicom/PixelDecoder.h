// What a decoder of compressed pixel data is given and must give back: one frame at a time,
// its fragments joined, checked, then decoded into exactly the frame's declared size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zel {

// One frame's image as the header declares it.
struct FrameShape {
  int rows = 0;
  int columns = 0;
  int samplesPerPixel = 1;
  int bitsAllocated = 0;
  int bitsStored = 0;
  int pixelRepresentation = 0;
  int planarConfiguration = 0;
  std::string photometric;  // "MONOCHROME2" when the header has none

  // rows x columns x samples of BITS_ALLOCATED bits; 0 for a shape no decoder can give.
  uint64_t Bytes() const {
    if (rows <= 0 || columns <= 0 || samplesPerPixel < 1 || samplesPerPixel > 4) return 0;
    if (bitsAllocated != 8 && bitsAllocated != 16 && bitsAllocated != 32) return 0;
    return uint64_t(rows) * uint64_t(columns) * uint64_t(samplesPerPixel) * uint64_t(bitsAllocated / 8);
  }
};

// Why a decoder cannot give a frame, in its own words ("the JPEG stream does not end with
// EOI"); none when it can. The decoders live in the codec module, loaded apart from the
// program, so what they return stays plain text; the pixel path makes of it the problem the
// user reads ("cannot decode its <syntax> pixel data: <reason>").
using DecodeFault = std::optional<std::string>;

class PixelDecoder {
 public:
  virtual ~PixelDecoder() = default;
  // What can be told from one frame's compressed stream before anything is allocated for its
  // image: none when it may hold the frame `shape` declares, else why not.
  virtual DecodeFault Check(const FrameShape& shape, const std::string& compressed) const = 0;
  // Decodes one frame's compressed stream, which Check passed, into the `shape.Bytes()` bytes
  // at `out`, values little endian as in native pixel data. None when it did, else why not.
  virtual DecodeFault Decode(const FrameShape& shape, const std::string& compressed, char* out) const = 0;
  // Whether a frame's stream ends with the JPEG end-of-image marker, so that frames packed
  // into fragments without an offset table can be told apart.
  virtual bool EndsWithEoi() const { return false; }
};

}  // namespace zel
