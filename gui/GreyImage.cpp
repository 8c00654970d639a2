/*
 * Turns pixel values into RGB images. MakeGreyPicture paints a first view through PaintGrey and
 * keeps the values with their range, so that Painted can later redraw them with another contrast,
 * for example the one Span derives. Colour pictures keep just their image and bypass the contrast.
 */
#include "gui/GreyImage.h"

#include <algorithm>
#include <cmath>

#include "dicom/HeaderRecord.h"
#include "gui/CoreMessages.h"

namespace zel {

int PixelType(const HeaderRecord& record) {
  int bits = 0, representation = 0;
  ShownProblems shown;
  record.Find("BITS_ALLOCATED", bits, shown);
  record.Find("PIXEL_REPRESENTATION", representation, shown);
  // The sum is the code WithPixelType switches on: 16 bits with representation 1 give 17, read as
  // short.
  return bits + representation;
}

template <typename T>
void PaintGrey(const std::vector<T>& values, wxImage& image) {
  unsigned char* rgb = image.GetData();
  // An empty vector has no minimum to dereference; the image stays as it was.
  if (values.empty()) return;
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  const T min = *low, max = *high;
  const float scale = static_cast<float>(255.0 / (static_cast<double>(max) - static_cast<double>(min)));
  for (size_t i = 0; i < values.size(); ++i) {
    long value = values[i];
    // With values from 100 to 610 the scale is 0.5, so 355 becomes 177.5 - 50 = 127.5, cut to 127.
    // When all values are alike the scale is unusable and the low byte is taken: 300 gives 44.
    if (max != min)
      value = static_cast<long>(static_cast<double>(values[i]) * scale - static_cast<double>(min) * scale);
    rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = static_cast<unsigned char>(value & 0xFF);
  }
}

// The template bodies are in this source file, so other files can link only against the types
// instantiated here, the four WithPixelType can pick.
template void PaintGrey(const std::vector<unsigned char>&, wxImage&);
template void PaintGrey(const std::vector<signed char>&, wxImage&);
template void PaintGrey(const std::vector<short>&, wxImage&);
template void PaintGrey(const std::vector<unsigned short>&, wxImage&);

Contrast GreyPicture::Span() const {
  Contrast span;
  span.window = std::max(1.0, static_cast<double>(max) - static_cast<double>(min));
  span.level = (static_cast<double>(min) + static_cast<double>(max)) / 2;
  return span;
}

wxImage GreyPicture::Painted(const Contrast& contrast) const {
  if (colour) return image;
  wxImage painted(image.GetWidth(), image.GetHeight(), true);
  unsigned char* rgb = painted.GetData();
  // The lower bound prevents a division by zero.
  const double window = std::max(contrast.window, 1e-6);
  const double black = contrast.level - window / 2;
  for (size_t i = 0; i < values.size(); ++i) {
    // Rounds where PaintGrey truncates: window 510 and level 355 turn 355 into 128.
    const double grey = std::round((values[i] - black) * 255.0 / window);
    rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = static_cast<unsigned char>(std::clamp(grey, 0.0, 255.0));
  }
  return painted;
}

template <typename T>
GreyPicture MakeGreyPicture(const std::vector<T>& values, int columns, int rows) {
  GreyPicture picture;
  picture.image.Create(columns, rows, true);
  PaintGrey(values, picture.image);
  picture.values.assign(values.begin(), values.end());
  // Without values, min and max stay 0.
  if (!values.empty()) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    picture.min = *low;
    picture.max = *high;
  }
  return picture;
}

template GreyPicture MakeGreyPicture(const std::vector<unsigned char>&, int, int);
template GreyPicture MakeGreyPicture(const std::vector<signed char>&, int, int);
template GreyPicture MakeGreyPicture(const std::vector<short>&, int, int);
template GreyPicture MakeGreyPicture(const std::vector<unsigned short>&, int, int);

GreyPicture MakeColourPicture(const std::vector<unsigned char>& rgb, int columns, int rows) {
  GreyPicture picture;
  picture.colour = true;
  picture.image.Create(columns, rows, true);
  const size_t room = 3 * size_t(columns) * size_t(rows);
  // Surplus bytes are dropped, and a short `rgb` leaves the remaining pixels black.
  std::copy_n(rgb.begin(), std::min(rgb.size(), room), picture.image.GetData());
  return picture;
}

}  // namespace zel
