// Colour images (SAMPLES_PER_PIXEL 3) as the rest of the program takes them: 8-bit red,
// green and blue of each pixel side by side, pixel after pixel, whatever the file's planar
// configuration and whether it stores RGB or YBR_FULL.
#pragma once

#include <cstddef>

namespace zel {

struct HeaderRecord;

// Whether the record describes a colour image: three samples a pixel.
bool IsColour(const HeaderRecord& record);

// Turns each whole frame of `bytes` bytes at `data` (frames of rows x columns x 3 bytes, one
// after another) into interleaved RGB: planes of red, green and blue (planar configuration 1)
// are interleaved, YBR_FULL is turned into RGB. `decoded`: the bytes are what a decoder gave,
// which is interleaved and RGB already except for RLE, whose planes and samples are as stored.
void ToInterleavedRgb(const HeaderRecord& record, bool decoded, unsigned char* data, size_t bytes);

}  // namespace zel
