// Mosaics of the syngo software: the geometry and the protocol are in the Siemens CSA headers.
#pragma once

#include "series/MosaicHandler.h"

namespace zel {

class SyngoMosaicHandler : public MosaicHandler {
 public:
  int GetNumberOfSlices() override;
  int GetRows() override;
  int GetColumns() override;
  std::string GetAcquisitionOrder() override;
  std::vector<float> GetSlicePositions() override;
};

}  // namespace zel
