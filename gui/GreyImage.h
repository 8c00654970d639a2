// How the image windows turn pixel values into a grey picture: the type a file's values are
// read as, the first view's scaling of the values from their own minimum and maximum, and a
// window and level the user may choose instead; colour pictures are shown as they are.
#pragma once

#include <wx/image.h>

#include <cstdint>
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

// A linear grey ramp: values up to level - window / 2 black, from level + window / 2 white.
struct Contrast {
  double window = 1;
  double level = 0;
};

// A grey picture and the values it was painted from, so that it can be painted again with
// another contrast. The values fill the first pixels, row by row; the rest is black.
struct GreyPicture {
  wxImage image;
  std::vector<int32_t> values;
  int32_t min = 0;
  int32_t max = 0;
  // A colour picture: shown as its red, green and blue are, whatever the contrast.
  bool colour = false;

  // The ramp over the values' own range; a window of at least 1.
  Contrast Span() const;
  // The picture painted with `contrast` instead of the first view's scaling; a colour
  // picture as it is.
  wxImage Painted(const Contrast& contrast) const;
};

// `values` as a columns x rows picture painted by PaintGrey.
template <typename T>
GreyPicture MakeGreyPicture(const std::vector<T>& values, int columns, int rows);

// A columns x rows colour picture of `rgb`, red, green and blue of each pixel side by side,
// row by row; what `rgb` lacks is black.
GreyPicture MakeColourPicture(const std::vector<unsigned char>& rgb, int columns, int rows);

}  // namespace zel
