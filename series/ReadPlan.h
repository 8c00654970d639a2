// What reading a series reads: for each volume, in the order of GetVolumeIds, the images of
// its files (the image of a file, or one frame of a multi-frame file) and the slice each one
// gives, the whole image or one tile of a mosaic. A series handler makes it from what it
// knows of its files (which file answers for a slice, where the tiles lie, where each slice
// is); ReadRunner reads it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "dicom/Problem.h"

#include "series/VolumeId.h"

namespace zel {

// What an entry keeps of its image, when it is not a tile (tiles count from 0).
constexpr int kWholeImage = -1;  // the image is the slice
constexpr int kNoSlice = -2;     // nothing: the image is read only to see that it is whole

struct ReadEntry {
  const std::string* path;  // a key of the series' file table
  int frame;                // -1: the image of a single-frame file; else a frame of a multi-frame file
  int tile;                 // kWholeImage, kNoSlice, or a tile of the volume's mosaic grid
  float position;           // the slice's key in its volume
  // A later entry of the volume gives what this one would: its image is read only to see
  // that it is whole, and its file is counted among those set aside.
  bool setAside;
};

struct VolumeRead {
  VolumeId id;
  int rows;     // of each slice
  int columns;
  // Of each image read: the slice's own, or a mosaic's whose tiles of rows x columns, filled
  // row by row from the top left, are the slices.
  int imageRows;
  int imageColumns;
  // In reading order; the entries of one image follow one another, and it is read once for
  // them all.
  std::vector<ReadEntry> entries;
};

struct ReadPlan {
  std::vector<VolumeRead> volumes;
  // An entry of the plan: entry `entry` of volume `volume`.
  struct At {
    std::size_t volume;
    std::size_t entry;
  };
  // The images whose headers are asked, in this order, before anything is read: the first
  // whose pixel data cannot hold the image refuses the series.
  std::vector<At> headerChecks;
  // What making the plan found amiss (a mosaic that holds fewer tiles than it says, volumes
  // that are incomplete, uneven slice spacing), said in this order before anything is read.
  std::vector<Problem> said;
  // Why the files set aside were set aside, in the series' one line about them.
  const char* setAsideReason = "";
  // Whether an image read on the calling thread lets the caller's windows repaint
  // (SeriesRun::Yield) after it; a plan whose volumes are one file each may leave that to
  // whoever takes the volumes.
  bool yieldAfterImages = true;
};

}  // namespace zel
