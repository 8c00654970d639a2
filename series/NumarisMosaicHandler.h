// Mosaics of the Numaris (VA13) software: the geometry is in private Numaris elements.
#pragma once

#include "series/MosaicHandler.h"

namespace zel {

class NumarisMosaicHandler : public MosaicHandler {
 public:
  // The pixel spacing scaled from the mosaic to one tile; thickness plus gap between slices.
  std::vector<float> GetVoxelSize() override;
  int GetRows() override;
  int GetColumns() override;
  std::string GetAcquisitionOrder() override;
  std::vector<float> GetSlicePositions() override;

 protected:
  int GetDeclaredSlices() override;
};

}  // namespace zel
