// Where the tiles of a mosaic image lie: a grid filled row by row from the top left.
#pragma once

#include <cstddef>
#include <vector>

namespace zel {

class MosaicGrid {
 public:
  MosaicGrid(int mosaicRows, int mosaicColumns, int tileRows, int tileColumns);

  // Whole tiles that lie inside the image (at most INT_MAX).
  int Capacity() const { return capacity; }
  int TilesPerGridRow() const { return tilesPerGridRow; }
  // Index in the image of the first value of tile `index` (below Capacity()).
  std::size_t TileStart(int index) const;

  // Copies tile `index` out of `image` (mosaic rows * columns values) into `tile`, row after
  // row; what `tile` held before goes, the memory it had stays.
  template <typename T>
  void ExtractTile(const std::vector<T>& image, int index, std::vector<T>& tile) const {
    tile.clear();
    tile.reserve(std::size_t(tileRows) * tileColumns);
    const T* row = image.data() + TileStart(index);
    for (int r = 0; r < tileRows; ++r) tile.insert(tile.end(), row + std::size_t(r) * mosaicColumns,
                                                  row + std::size_t(r) * mosaicColumns + tileColumns);
  }

 private:
  int mosaicColumns;
  int tileRows;
  int tileColumns;
  int tilesPerGridRow = 0;
  int capacity = 0;
};

}  // namespace zel
