#include "gui/GreyImage.h"

#include <algorithm>

#include "dicom/HeaderRecord.h"

namespace zel {

int PixelType(const HeaderRecord& record) {
  int bits = 0, representation = 0;
  record.Find("BITS_ALLOCATED", bits);
  record.Find("PIXEL_REPRESENTATION", representation);
  return bits + representation;
}

template <typename T>
void PaintGrey(const std::vector<T>& values, wxImage& image) {
  unsigned char* rgb = image.GetData();
  if (values.empty()) return;
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  const T min = *low, max = *high;
  const float scale = static_cast<float>(255.0 / (static_cast<double>(max) - static_cast<double>(min)));
  for (size_t i = 0; i < values.size(); ++i) {
    long value = values[i];
    if (max != min)
      value = static_cast<long>(static_cast<double>(values[i]) * scale - static_cast<double>(min) * scale);
    rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = static_cast<unsigned char>(value & 0xFF);
  }
}

template void PaintGrey(const std::vector<unsigned char>&, wxImage&);
template void PaintGrey(const std::vector<signed char>&, wxImage&);
template void PaintGrey(const std::vector<short>&, wxImage&);
template void PaintGrey(const std::vector<unsigned short>&, wxImage&);

}  // namespace zel
