#include "series/MosaicSliceBound.h"

#include <algorithm>
#include <cstdint>

#include "dicom/DicomFile.h"

namespace zel {

int BoundMosaicSlices(const SeriesFiles& files, int count) {
  if (files.files.empty() || count <= 0) return count;
  DicomFile file(files.files.begin()->first);
  int rows = 0;
  int columns = 0;
  file.Find("IMAGE_COLUMNS", columns);
  file.Find("IMAGE_ROWS", rows);
  const uint64_t pixels = rows > 0 && columns > 0 ? uint64_t(rows) * uint64_t(columns) : 0;
  const uint64_t bound = std::min(pixels, file.GetFileSize());
  return uint64_t(count) > bound ? static_cast<int>(bound) : count;
}

}  // namespace zel
