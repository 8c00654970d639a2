/*
 * Computes the byte size of one decoded frame, giving 0 for dimensions, sample counts or bit
 * depths outside the accepted ones.
 */
#include "dicom/PixelDecoder.h"

namespace zel {

uint64_t FrameShape::Bytes() const {
  if (rows <= 0 || columns <= 0 || samplesPerPixel < 1 || samplesPerPixel > 4) return 0;
  if (bitsAllocated != 8 && bitsAllocated != 16 && bitsAllocated != 32) return 0;
  return uint64_t(rows) * uint64_t(columns) * uint64_t(samplesPerPixel) * uint64_t(bitsAllocated / 8);
}

}  // namespace zel
