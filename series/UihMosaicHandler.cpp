/*
 * Takes the slice count, tile size and slice positions of a mosaic from the headers of its series.
 * The tile size comes from the acquisition matrix and the phase encoding direction, and falls back
 * to the plain handler's rows and columns. Positions are the tile positions of the first record
 * projected on the normal of its image plane.
 */
#include "series/UihMosaicHandler.h"

#include <algorithm>
#include <cmath>

#include "dicom/DicomDictionary.h"
#include "dicom/NumberText.h"
#include "dicom/UihFacts.h"
#include "series/MosaicSliceBound.h"

namespace zel {

int UihMosaicHandler::GetDeclaredSlices() {
  const HeaderRecord* first = seriesFiles.GetFirstRecord();
  float slices = 0;
  // Written as !(slices >= 1) so that NaN is refused too; the upper limit keeps the rounded value
  // within int.
  if (!first || !first->Find(UihSlicesEntry(), slices) || !(slices >= 1) || slices > 1e6f) return 1;
  return BoundMosaicSlices(seriesFiles, static_cast<int>(std::lround(slices)));
}

bool UihMosaicHandler::GetTile(int& rows, int& columns) {
  const HeaderRecord* first = seriesFiles.GetFirstRecord();
  const std::vector<std::string>* values =
      first ? first->Values(GenericDictionary().Entry("ACQUISITION_MATRIX", seriesFiles.Held())) : nullptr;
  if (!values || values->size() < 4) return false;
  int matrix[4] = {0, 0, 0, 0};
  for (size_t k = 0; k < 4; ++k) {
    if (!ParseInt32((*values)[k], matrix[k])) return false;
  }
  // Each pair counts by its larger number: 0, 128, 96, 0 gives frequency 128 and phase 96.
  const int frequency = std::max(matrix[0], matrix[1]);
  const int phase = std::max(matrix[2], matrix[3]);
  if (frequency <= 0 || phase <= 0) return false;
  std::string direction;
  seriesFiles.Find("IN_PLANE_PHASE_ENCODING_DIRECTION", direction);
  // A prefix test, so text after "ROW" does not matter. With 128 and 96, "ROW" gives 128 rows and
  // 96 columns; anything else, a missing direction included, gives 96 rows and 128 columns.
  const bool phaseAlongRows = direction.rfind("ROW", 0) == 0;
  rows = phaseAlongRows ? frequency : phase;
  columns = phaseAlongRows ? phase : frequency;
  return true;
}

int UihMosaicHandler::GetRows() {
  int rows = 0;
  int columns = 0;
  return GetTile(rows, columns) ? rows : SeriesHandler::GetRows();
}

int UihMosaicHandler::GetColumns() {
  int rows = 0;
  int columns = 0;
  return GetTile(rows, columns) ? columns : SeriesHandler::GetColumns();
}

std::vector<float> UihMosaicHandler::GetSlicePositions() {
  std::vector<float> positions;
  const HeaderRecord* first = seriesFiles.GetFirstRecord();
  if (!first) return positions;
  float normal[3];
  SliceNormal(first->orientation, normal);
  // A negative slice count becomes 0 before the cast, and no more positions are given than the
  // record holds.
  const size_t n = std::min(first->tilePositions.size(), size_t(std::max(GetNumberOfSlices(), 0)));
  for (size_t k = 0; k < n; ++k) {
    const std::array<float, 3>& at = first->tilePositions[k];
    positions.push_back(at[0] * normal[0] + at[1] * normal[1] + at[2] * normal[2]);
  }
  return positions;
}

}  // namespace zel
