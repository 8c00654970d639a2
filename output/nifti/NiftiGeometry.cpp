#include "output/nifti/NiftiGeometry.h"

#include <cmath>

#include "dicom/FrameFacts.h"

namespace zel {
namespace {

// How far (mm) a slice may lie off the line through the stack: positions rounded in the file
// (a float's rounding above a tenth of a millimetre).
const double kJitter = 0.1 + 1e-5;
// How far (degrees) the line through the stack may lean from the slice normal.
const double kMostLean = 0.1;

using Vector = std::array<double, 3>;

Vector Cross(const Vector& a, const Vector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vector Position(const SliceFacts& slice) { return {slice.position[0], slice.position[1], slice.position[2]}; }

// The directions along a row and down the rows. A slice that states no orientation (or one
// of no length) lies in the identity orientation, as frames that state none do.
struct Cosines {
  Vector alongRow{1, 0, 0};
  Vector downRows{0, 1, 0};
};

Cosines CosinesOf(const SliceFacts& slice) {
  const Vector alongRow{slice.orientation[0], slice.orientation[1], slice.orientation[2]};
  const Vector downRows{slice.orientation[3], slice.orientation[4], slice.orientation[5]};
  if (!slice.orientationComplete || Dot(alongRow, alongRow) == 0 || Dot(downRows, downRows) == 0) return {};
  return {alongRow, downRows};
}

Vector Normal(const SliceFacts& slice) {
  const Cosines cosines = CosinesOf(slice);
  return Cross(cosines.alongRow, cosines.downRows);
}

bool States(const SliceFacts& slice) { return slice.orientationComplete || slice.positionComplete; }

// A voxel size the files do not give (0) is 1 mm, as nifticlib takes it for the qform: an
// affine of a zero column would place every voxel of that axis at one point.
double OrOneMillimetre(double size) { return size == 0 ? 1 : size; }

// The columns of the LPS affine from the slice's cosines and spacings, the normal scaled by
// `sliceDistance`, and `origin`; turned to RAS.
Affine RasAffine(const SliceFacts& slice, double sliceDistance, const Vector& origin) {
  const Cosines cosines = CosinesOf(slice);
  const Vector normal = Cross(cosines.alongRow, cosines.downRows);
  Affine affine{};
  for (int axis = 0; axis < 3; ++axis) {
    const double sign = axis < 2 ? -1 : 1;
    affine[axis][0] = sign * cosines.alongRow[axis] * OrOneMillimetre(slice.pixelSpacing[1]);
    affine[axis][1] = sign * cosines.downRows[axis] * OrOneMillimetre(slice.pixelSpacing[0]);
    affine[axis][2] = sign * normal[axis] * OrOneMillimetre(sliceDistance);
    affine[axis][3] = sign * origin[axis];
  }
  return affine;
}

// The distance of `v` from the line through `from` along `direction` (per millimetre along).
double Off(const Vector& v, const Vector& from, const Vector& direction, double along) {
  Vector off;
  for (int axis = 0; axis < 3; ++axis) off[axis] = v[axis] - from[axis] - direction[axis] * along;
  return std::sqrt(Dot(off, off));
}

// Whether the slices lie on a line along `normal`, as far as their positions are rounded in
// the files: each within kJitter of one line along the normal, or of the least-squares line
// through them (their offsets across the normal fitted against their places along it) where
// that leans from the normal by no more than kMostLean.
bool AlongNormal(const std::vector<const SliceFacts*>& slices, const Vector& normal) {
  const size_t n = slices.size();
  if (n < 2) return true;
  const Vector origin = Position(*slices.front());
  std::vector<double> along(n);
  std::vector<Vector> across(n);
  double meanAlong = 0;
  Vector meanAcross{0, 0, 0};
  for (size_t k = 0; k < n; ++k) {
    const Vector position = Position(*slices[k]);
    const Vector offset{position[0] - origin[0], position[1] - origin[1], position[2] - origin[2]};
    along[k] = Dot(offset, normal);
    meanAlong += along[k] / double(n);
    for (int axis = 0; axis < 3; ++axis) {
      across[k][axis] = offset[axis] - along[k] * normal[axis];
      meanAcross[axis] += across[k][axis] / double(n);
    }
  }
  const auto within = [&](const Vector& lean) {
    for (size_t k = 0; k < n; ++k) {
      if (Off(across[k], meanAcross, lean, along[k] - meanAlong) > kJitter) return false;
    }
    return true;
  };
  if (within({0, 0, 0})) return true;
  double spread = 0;
  Vector lean{0, 0, 0};  // the change across per millimetre along
  for (size_t k = 0; k < n; ++k) spread += (along[k] - meanAlong) * (along[k] - meanAlong);
  if (!(spread > 0)) return false;  // slices at one place along the normal, apart across it
  for (size_t k = 0; k < n; ++k) {
    for (int axis = 0; axis < 3; ++axis)
      lean[axis] += (along[k] - meanAlong) * (across[k][axis] - meanAcross[axis]) / spread;
  }
  const double degree = std::atan(1.0) / 45;
  return std::atan(std::sqrt(Dot(lean, lean))) <= kMostLean * degree && within(lean);
}

}  // namespace

NiftiGeometry StackGeometry(const std::vector<const SliceFacts*>& slices, double singleSliceDistance) {
  NiftiGeometry geometry;
  if (slices.empty()) return geometry;
  const SliceFacts& first = *slices.front();
  const Vector normal = Normal(first);
  const Vector origin = Position(first);
  double distance = singleSliceDistance;
  if (slices.size() > 1) {
    const Vector second = Position(*slices[1]);
    distance = Dot({second[0] - origin[0], second[1] - origin[1], second[2] - origin[2]}, normal);
  }
  geometry.stacked = AlongNormal(slices, normal);
  geometry.affine = RasAffine(first, distance, origin);
  geometry.stated = States(first);
  return geometry;
}

NiftiGeometry MosaicGeometry(const SliceFacts& mosaic, int mosaicRows, int mosaicColumns, int tileRows,
                             int tileColumns, double firstOffset, double sliceDistance) {
  const double rowShift = (mosaicRows - tileRows) / 2.0 * mosaic.pixelSpacing[0];
  const double columnShift = (mosaicColumns - tileColumns) / 2.0 * mosaic.pixelSpacing[1];
  const Cosines cosines = CosinesOf(mosaic);
  const Vector normal = Cross(cosines.alongRow, cosines.downRows);
  Vector origin = Position(mosaic);
  for (int axis = 0; axis < 3; ++axis) {
    origin[axis] += cosines.alongRow[axis] * columnShift + cosines.downRows[axis] * rowShift + normal[axis] * firstOffset;
  }
  NiftiGeometry geometry;
  geometry.affine = RasAffine(mosaic, sliceDistance, origin);
  geometry.stated = States(mosaic);
  return geometry;
}

bool SameAffine(const Affine& a, const Affine& b, double tolerance) {
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      if (std::fabs(a[row][column] - b[row][column]) > tolerance) return false;
    }
  }
  return true;
}

}  // namespace zel
