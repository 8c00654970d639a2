/*
 * Derives the per-tile geometry of a Numaris mosaic from header values of the series' first file.
 * The tile edge from GetRows scales the in-plane voxel size, and GetSlicePositions combines the
 * slice count, the slice step from GetVoxelSize and the acquisition order. A value that is not
 * found keeps the zero or empty start it was given.
 */
#include "series/NumarisMosaicHandler.h"

#include "dicom/DicomDictionary.h"
#include "series/MosaicSliceBound.h"

namespace zel {
namespace {

DicomElement NumarisEntry(const SeriesFiles& files, const char* name) {
  return NumarisDictionary().Lookup(name, files.Held());
}

}  // namespace

int NumarisMosaicHandler::GetDeclaredSlices() {
  int slices = 0;
  seriesFiles.Find(NumarisEntry(seriesFiles, "NUMBER_OF_SLICES_CURRENT"), slices);
  return BoundMosaicSlices(seriesFiles, slices);
}

std::vector<float> NumarisMosaicHandler::GetVoxelSize() {
  std::vector<float> size = GetPixelSpacing();
  // The spacing is given for the whole mosaic; scale it to one tile.
  const float f = 1.0f / static_cast<float>(GetRows());
  // A 512 x 512 mosaic of 64 x 64 tiles with a spacing of 0.375 gives 0.375 * 512 / 64 = 3 mm per
  // tile pixel.
  float mosaicColumns = 0;
  float mosaicRows = 0;
  seriesFiles.Find("IMAGE_COLUMNS", mosaicColumns);
  seriesFiles.Find("IMAGE_ROWS", mosaicRows);
  size[0] = f * size[0] * mosaicColumns;
  size[1] = f * mosaicRows * size[1];
  float thickness = 0;
  float gap = 0;
  seriesFiles.Find("SLICE_THICKNESS", thickness);
  seriesFiles.Find("SLICE_SPACING", gap);
  size[2] = thickness + gap;
  return size;
}

int NumarisMosaicHandler::GetRows() {
  int rows = 0;
  seriesFiles.Find(NumarisEntry(seriesFiles, "BASE_RAW_MATRIX_SIZE"), rows);
  return rows;
}

// Tiles are square, so one matrix size serves both edges.
int NumarisMosaicHandler::GetColumns() { return GetRows(); }

std::string NumarisMosaicHandler::GetAcquisitionOrder() {
  std::string order;
  seriesFiles.Find(NumarisEntry(seriesFiles, "ORDER_OF_SLICES"), order);
  return order;
}

std::vector<float> NumarisMosaicHandler::GetSlicePositions() {
  const int n = GetNumberOfSlices();
  const float dz = GetVoxelSize()[2];
  const std::string order = GetAcquisitionOrder();
  std::vector<float> positions;
  positions.reserve(n > 0 ? std::size_t(n) : 0);
  // Positions count from 1 in steps of dz. Five slices give 5, 3, 1, 4, 2 when interleaved, 1 to 5
  // when decreasing, and 5 down to 1 for any other text or none.
  if (order == "INTERLEAVED") {
    for (int k = n; k >= 1; k -= 2) positions.push_back(static_cast<float>(k) * dz);
    for (int k = n - 1; k >= 1; k -= 2) positions.push_back(static_cast<float>(k) * dz);
  } else if (order == "DECREASING") {
    for (int k = 1; k <= n; ++k) positions.push_back(static_cast<float>(k) * dz);
  } else {
    for (int k = n; k >= 1; --k) positions.push_back(static_cast<float>(k) * dz);
  }
  return positions;
}

}  // namespace zel
