// The slice that speaks for one volume of a series in what the writers add beside the
// image (the sidecar, the diffusion table): the volume's first planned slice, or for a
// mosaic series the first file (in path order) of the volume.
#pragma once

#include "dicom/HeaderRecord.h"
#include "series/VolumeId.h"

namespace zel {

class SeriesHandler;

struct FirstSlice {
  const HeaderRecord* record = nullptr;  // nullptr for a volume the series does not have
  int frame = -1;                        // the frame of a multi-frame file, else -1
  // The frame's facts of a multi-frame file; nullptr for a single-frame file.
  const FrameFacts* Frame() const {
    return record && frame >= 0 && static_cast<size_t>(frame) < record->frames.size()
               ? &record->frames[static_cast<size_t>(frame)]
               : nullptr;
  }
};

FirstSlice FindFirstSlice(SeriesHandler& handler, const VolumeId& volume);

}  // namespace zel
