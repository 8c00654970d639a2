// What the writers receive: the slices of one volume by ascending position, and the
// volumes of a series by VolumeId, all at once or one after another.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "series/VolumeId.h"

namespace zel {

// T is unsigned char, signed char, unsigned short or short. Every slice holds
// rows * columns * samples values, row after row, as stored in the file; a colour slice
// (samples 3, unsigned char) red, green and blue of each pixel side by side.
template <typename T>
struct Volume {
  int rows = 0;
  int columns = 0;
  int samples = 1;
  std::map<float, std::vector<T>> slices;
};

template <typename T>
using VolumeMap = std::map<VolumeId, Volume<T>>;

// Receives the volumes of a series one at a time (SeriesHandler::StreamVolumes): it may move
// from the volume, and returns false when it wants no more.
template <typename T>
using VolumeTaker = std::function<bool(const VolumeId& id, Volume<T>& volume)>;

// Sees each volume of a series on the thread that read it, once the volume is whole and before
// it is taken: several volumes of the series at once, on as many threads.
template <typename T>
using VolumeReady = std::function<void(const VolumeId& id, const Volume<T>& volume)>;

}  // namespace zel
