// Where the voxels of a NIfTI image lie: the affine that maps voxel (i, j, k) to RAS+
// millimetres. i runs along a row (the first direction of IMAGE_ORIENTATION_PATIENT), j down
// the rows (the second), k through the slices in ascending position along the slice normal.
// DICOM's patient coordinates are LPS: x and y change sign on the way to RAS. A slice that
// states no orientation lies in the identity orientation, and a voxel size the files do not
// give is 1 mm, so that no axis of the affine is zero.
#pragma once

#include <array>
#include <vector>

namespace zel {

struct SliceFacts;

using Affine = std::array<std::array<double, 4>, 3>;  // rows x, y, z of a 4 x 4 matrix

struct NiftiGeometry {
  Affine affine{};
  // The slices lie on a line along the slice normal, as far as their positions are rounded
  // in the files; false for a gantry tilt or another sheared stack, which no affine describes.
  bool stacked = true;
  // The slices state an orientation or a position; an affine of slices that state neither is
  // the identity at the origin, a place the files never claimed.
  bool stated = true;
};

// A stack of slices, the first written first; `singleSliceDistance` is the third voxel size,
// taken when there is one slice only.
NiftiGeometry StackGeometry(const std::vector<const SliceFacts*>& slices, double singleSliceDistance);

// A mosaic's tiles: `mosaic` places the whole image of mosaicRows x mosaicColumns; its tiles
// are tileRows x tileColumns. The first tile lies at the mosaic's position moved by half the
// difference of the two sizes along the rows and the columns; the first written tile lies
// `firstOffset` from it along the slice normal, and the tiles `sliceDistance` apart.
NiftiGeometry MosaicGeometry(const SliceFacts& mosaic, int mosaicRows, int mosaicColumns, int tileRows,
                             int tileColumns, double firstOffset, double sliceDistance);

// Whether the two affines agree to `tolerance` in every element.
bool SameAffine(const Affine& a, const Affine& b, double tolerance = 1e-3);

}  // namespace zel
