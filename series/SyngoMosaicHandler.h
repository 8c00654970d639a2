// Mosaics of the syngo software: the geometry and the protocol are in the Siemens CSA headers.
// Files of syngo MR 2004A (version "4VA...") keep the rules of that release for the
// protocol; later releases keep the protocol in "MrPhoenixProtocol" and write the slice
// mode in decimal too.
#pragma once

#include "dicom/SyngoProtocol.h"
#include "series/MosaicHandler.h"

namespace zel {

class SyngoMosaicHandler : public MosaicHandler {
 public:
  int GetRows() override;
  int GetColumns() override;
  std::string GetAcquisitionOrder() override;
  std::vector<float> GetSlicePositions() override;

 protected:
  int GetDeclaredSlices() override;

 private:
  // The facts of the first file's measurement protocol.
  SyngoProtocol GetProtocol() const;
  // Whether tile k holds slice n - 1 - k: from the CSA "SliceNormalVector" where the first
  // file has it, else from the protocol's "sSliceArray.ucImageNumbTra".
  bool TilesDescend();
  // Tiles of mosaic rows / g x mosaic columns / g, g x g being the smallest square grid
  // that holds the images; false when the mosaic does not divide into such a grid.
  bool GetGridTile(int& rows, int& columns);
};

}  // namespace zel
