// How the image window turns pixel values into a grey picture: the type a file's values are
// read as, and the scaling of the values from their own minimum and maximum.
#pragma once

#include <wx/image.h>

#include <vector>

namespace zel {

struct HeaderRecord;

// BITS_ALLOCATED + PIXEL_REPRESENTATION, each 0 when absent.
int PixelType(const HeaderRecord& record);

// Calls `read` with a zero of the type the values of `pixelType` (see PixelType) are read as
// and returns what it returns: 8 unsigned char, 9 signed char, 17 short, anything else
// unsigned short.
template <typename Read>
auto WithPixelType(int pixelType, Read&& read) {
  switch (pixelType) {
    case 8:
      return read(static_cast<unsigned char>(0));
    case 9:
      return read(static_cast<signed char>(0));
    case 17:
      return read(static_cast<short>(0));
    default:
      return read(static_cast<unsigned short>(0));
  }
}

// Writes `values` into the first pixels of `image`, row by row, red = green = blue: each
// value scaled by 255 / (max - min) from the values' own minimum and maximum, or left as it
// is when they are all alike, and its low 8 bits taken. `image` has room for all of them.
template <typename T>
void PaintGrey(const std::vector<T>& values, wxImage& image);

}  // namespace zel
