/*
 * Rewrites 8-bit three-sample frames in place as interleaved RGB, frame by frame: planes are
 * gathered into pixels first, then YBR_FULL pixels are converted where they lie.
 */
#include "dicom/ColourSamples.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dicom/HeaderRecord.h"

namespace zel {
namespace {

unsigned char Clamped(double value) {
  return static_cast<unsigned char>(std::min(255.0, std::max(0.0, std::round(value))));
}

// YBR_FULL (ITU-R BT.601 full range) to RGB, one pixel.
void YbrToRgb(unsigned char* pixel) {
  // All three samples are read before the first is overwritten: 76, 85, 255 gives cb -43 and cr
  // 127, hence 254, 0, 0.
  const double y = pixel[0], cb = pixel[1] - 128.0, cr = pixel[2] - 128.0;
  pixel[0] = Clamped(y + 1.402 * cr);
  pixel[1] = Clamped(y - 0.344136 * cb - 0.714136 * cr);
  pixel[2] = Clamped(y + 1.772 * cb);
}

}  // namespace

bool IsColour(const HeaderRecord& record) { return record.samplesPerPixel == 3; }

void ToInterleavedRgb(const HeaderRecord& record, bool decoded, unsigned char* data, size_t bytes) {
  if (!IsColour(record) || record.bitsAllocated != 8 || record.rows <= 0 || record.columns <= 0) return;
  // GDCM's RLE codec gives the segments as they are stored: planes, samples untouched.
  const bool asStored = !decoded || std::string(record.syntax->uid) == "1.2.840.10008.1.2.5";
  if (!asStored) return;
  const size_t pixels = size_t(record.rows) * size_t(record.columns);
  const size_t frameBytes = 3 * pixels;
  // RLE output counts as planes whatever the record's planar configuration says.
  const bool planes = record.planarConfiguration == 1 || (decoded && asStored);
  const bool ybr = record.photometric == "YBR_FULL";
  // A separate buffer, because interleaving within the frame itself would overwrite plane samples
  // not yet read.
  std::vector<unsigned char> frame(frameBytes);
  for (size_t start = 0; start + frameBytes <= bytes; start += frameBytes) {
    unsigned char* at = data + start;
    if (planes) {
      for (size_t p = 0; p < pixels; ++p)
        for (size_t s = 0; s < 3; ++s) frame[3 * p + s] = at[s * pixels + p];
      std::copy(frame.begin(), frame.end(), at);
    }
    // Must follow the interleaving, since YbrToRgb takes a pixel's three samples side by side.
    if (ybr)
      for (size_t p = 0; p < pixels; ++p) YbrToRgb(at + 3 * p);
  }
}

}  // namespace zel
