// What both Siemens mosaic dialects share: one image per volume, its slices as tiles of a
// grid filled row by row from the top left.
#pragma once

#include <string>
#include <vector>

#include "series/SeriesHandler.h"

namespace zel {

class MosaicHandler : public SeriesHandler {
 public:
  std::vector<std::string> GetStringInfo() override;
  // One volume per mosaic file, its slices the tiles of the file's image; of files with the
  // same volume key the last in path order gives the volume, and the others are only read to
  // see that they are whole. Their headers are asked in path order.
  ReadPlan GetReadPlan() override;
  bool IsMosaic() override { return true; }
  // One volume per volume key of the files.
  std::vector<VolumeId> GetVolumeIds() override;
  // The slices the first file declares, but never more than it has bytes, so that a count
  // the file cannot back sizes nothing.
  int GetNumberOfSlices() final;

  // The order in which the slices were acquired, as the scanner names it.
  virtual std::string GetAcquisitionOrder() = 0;
  // One position per tile, in tile order.
  virtual std::vector<float> GetSlicePositions() = 0;

 protected:
  // The number of slices as the series' first file gives it.
  virtual int GetDeclaredSlices() = 0;

};

}  // namespace zel
