// The four benchmark data sets, written with the tests' DICOM writer so that every byte is
// known: an anatomical series, a syngo mosaic run with CSA headers, many small slices, and
// the same small slices stacked into one enhanced multi-frame file per series.
#pragma once

#include <string>

namespace bench {

struct SetSizes {
  int anatomicalSlices = 176;   // set (a): 256 x 256, 16 bit
  int mosaicVolumes = 200;      // set (b): 384 x 384 mosaics of 36 tiles of 64 x 64
  int smallSeries = 10;         // sets (c) and (d): single-slice 128 x 128 files ...
  int smallSlicesPerSeries = 200;  // ... this many per series
};

// The sizes of a smoke run: same shapes, few files.
SetSizes QuickSizes();

// Each writes its files into `dir` (created) in acquisition order, named "IM" with the
// running number without leading zeros, so the byte-wise path order is not the scan order.
void WriteAnatomical(const std::string& dir, const SetSizes& sizes);
void WriteMosaicRun(const std::string& dir, const SetSizes& sizes);
void WriteSmallSlices(const std::string& dir, const SetSizes& sizes);
// The voxels, positions and series of WriteSmallSlices, each series one enhanced MR file
// ("IM1" for the first series): per-frame plane positions, shared pixel measures and plane
// orientation, frame content with stack "1", in-stack positions and temporal index 1.
void WriteMultiFrame(const std::string& dir, const SetSizes& sizes);

}  // namespace bench
