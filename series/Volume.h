// What the writers receive: the slices of one volume by ascending position, and the
// volumes of a series by VolumeId.
#pragma once

#include <map>
#include <vector>

#include "series/VolumeId.h"

namespace zel {

// T is unsigned char, signed char, unsigned short or short. Every slice holds
// rows * columns values, row after row, as stored in the file.
template <typename T>
struct Volume {
  int rows = 0;
  int columns = 0;
  std::map<float, std::vector<T>> slices;
};

template <typename T>
using VolumeMap = std::map<VolumeId, Volume<T>>;

}  // namespace zel
