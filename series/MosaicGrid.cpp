/*
 * Whole-number divisions lay out the grid, so partial tiles at the right and bottom edges do not
 * count.
 */
#include "series/MosaicGrid.h"

#include <algorithm>
#include <climits>

namespace zel {

MosaicGrid::MosaicGrid(int mosaicRows, int mosaicColumns, int tileRows, int tileColumns)
    : mosaicColumns(mosaicColumns), tileRows(tileRows), tileColumns(tileColumns) {
  // Sizes that are not positive leave capacity at 0, so no index is valid for TileStart, which
  // would divide by zero.
  if (mosaicRows > 0 && mosaicColumns > 0 && tileRows > 0 && tileColumns > 0) {
    tilesPerGridRow = mosaicColumns / tileColumns;
    // 65535 x 65535 tiles of one pixel overflow an int.
    capacity = static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(tilesPerGridRow) *
                                                                 (mosaicRows / tileRows)));
  }
}

std::size_t MosaicGrid::TileStart(int index) const {
  // In a 384 x 384 image with 64 x 64 tiles, index 8 is grid row 1, column 2: 1 * 64 * 384 + 2 *
  // 64 = 24704.
  std::size_t gridRow = std::size_t(index / tilesPerGridRow);
  std::size_t gridColumn = std::size_t(index % tilesPerGridRow);
  return gridRow * tileRows * mosaicColumns + gridColumn * tileColumns;
}

}  // namespace zel
