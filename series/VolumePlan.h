// How the files of a plain series make the volumes the writers write, worked out from the
// header records alone:
// - files go into volumes by their VolumeId (which includes their matrix and orientation);
//   each frame of a multi-frame file is a slice of its own, and goes into a volume by the
//   file's key and what its functional groups give (echo, temporal index, frame type,
//   diffusion, stack and the dimensions that separate volumes);
// - files without a position share the position "none", in volumes of their own apart from
//   the files of their key that have one (VolumeId::unplaced);
// - files that share a position along the normal (within 0.01 mm, or "none") within one
//   volume are repeats: the k-th file at every position, by instance number, acquisition
//   time, path and frame, goes into repeat k;
// - one-slice volumes at distinct positions of one plane that differ only in their
//   acquisition number (reformats) are one stack.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "series/VolumeId.h"

namespace zel {

class SeriesFiles;

struct PlannedSlice {
  const std::string* path;  // a key of the series' file table
  float position;           // along the volume's normal; 0 without a position
  bool placed;              // the file gives a position
  int frame;                // the frame of a multi-frame file; -1 for a single-frame file
};

struct PlannedVolume {
  std::vector<PlannedSlice> slices;  // in path order, a file's frames in stored order
};

struct VolumePlan {
  std::map<VolumeId, PlannedVolume> volumes;
  // Positions of a split volume that hold fewer or more files than the others.
  bool incompleteRepeats = false;
  int positions = 0;
  int fewestFiles = 0;
  int mostFiles = 0;
  // The smallest and largest gap between consecutive slices of the volumes whose gaps vary.
  bool unevenSpacing = false;
  float smallestGap = 0;
  float largestGap = 0;
};

VolumePlan PlanVolumes(const SeriesFiles& files);

}  // namespace zel
