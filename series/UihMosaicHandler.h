// Mosaics of UIH scanners: a file whose IMAGE_TYPE holds VFRAME holds its slices as tiles of
// the acquisition matrix, their number in (0065,1050) and the place of each in (0065,1051).
#pragma once

#include "series/MosaicHandler.h"

namespace zel {

class UihMosaicHandler : public MosaicHandler {
 public:
  // The tile: the frequency and the phase lines of ACQUISITION_MATRIX, the phase lines down
  // the columns unless IN_PLANE_PHASE_ENCODING_DIRECTION is ROW.
  int GetRows() override;
  int GetColumns() override;
  // The files do not name the order.
  std::string GetAcquisitionOrder() override { return std::string(); }
  // Each tile's position (0065,1051) along the slice normal.
  std::vector<float> GetSlicePositions() override;

 protected:
  int GetDeclaredSlices() override;

 private:
  // rows x columns of a tile from the first file; false when it gives no acquisition matrix.
  bool GetTile(int& rows, int& columns);
};

}  // namespace zel
