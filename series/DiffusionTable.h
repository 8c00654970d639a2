// The diffusion weighting of the volumes a writer writes, and its text in FSL's convention
// (.bval, .bvec).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "series/VolumeId.h"

namespace zel {

class SeriesHandler;

struct DiffusionVolume {
  double bValue = 0;  // s/mm²; 0 where the volume states none
  // Unit gradient direction in patient coordinates (LPS); 0 0 0 for b = 0 and where the
  // volume states no direction (or a null one).
  std::array<double, 3> direction{};
};

struct DiffusionTable {
  std::vector<DiffusionVolume> volumes;  // one per volume asked for, in that order
  // Some volume is diffusion weighted (b above 0): only then are .bval and .bvec written.
  bool IsDiffusion() const;
};

// The weighting of `volumes` (ids of the handler's volumes, in the order they are written),
// each from its first slice: a multi-frame file's frame facts, else what its file states
// (see DiffusionFacts).
DiffusionTable ReadDiffusionTable(SeriesHandler& handler, const std::vector<VolumeId>& volumes);

// The directions in FSL's convention for an image whose voxel (i, j, k) lies at
// voxelToWorld * (i, j, k) + offset in RAS millimetres (voxelToWorld[r][c]: world axis r,
// voxel axis c; NIfTI's srow_x/y/z without their last column): each direction turned from
// LPS to RAS, into the frame of the voxel axes (made unit length), and normalised, with its
// i component negated when the matrix's determinant is positive. 0 0 0 stays 0 0 0.
std::vector<std::array<double, 3>> FslDirections(const DiffusionTable& table, const double voxelToWorld[3][3]);

// ".bval": the b-values on one line. ".bvec": three lines (x, y, z), one column per volume.
// Numbers in "%g", separated by spaces, each line ending in a newline.
std::string FslBvalText(const DiffusionTable& table);
std::string FslBvecText(const std::vector<std::array<double, 3>>& directions);

}  // namespace zel
