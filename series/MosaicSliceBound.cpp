/*
 * Caps the count at the smaller of pixel count and file size: 5000 slices for a 64 x 64 image in a
 * larger file become 4096.
 */
#include "series/MosaicSliceBound.h"

#include <algorithm>
#include <cstdint>

namespace zel {

int BoundMosaicSlices(const SeriesFiles& files, int count) {
  // Negative counts must leave here, since the cast to uint64_t below would make them huge.
  if (files.files.empty() || count <= 0) return count;
  int rows = 0;
  int columns = 0;
  files.Find("IMAGE_COLUMNS", columns);
  files.Find("IMAGE_ROWS", rows);
  const uint64_t pixels = rows > 0 && columns > 0 ? uint64_t(rows) * uint64_t(columns) : 0;
  const HeaderRecord* first = files.GetFirstRecord();
  const uint64_t bound = std::min(pixels, first ? first->fileSize : 0);
  return uint64_t(count) > bound ? static_cast<int>(bound) : count;
}

}  // namespace zel
