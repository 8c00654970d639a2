/*
 * Turns the diffusion facts of each volume's first slice into a b-value and a unit direction, and
 * those into FSL's text. ReadDiffusionTable makes one entry per volume, even where nothing is
 * stated, so that the text columns stay matched to the volumes. FslDirections then needs the
 * matrix of the image as written, and FslBvecText prints what it returns; FslBvalText works from
 * the table alone.
 */
#include "series/DiffusionTable.h"

#include <cmath>
#include <cstdio>

#include "series/FirstSlice.h"
#include "series/SeriesHandler.h"

namespace zel {
namespace {

double Length(const std::array<double, 3>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Below this a direction is taken for none.
const double kNullLength = 1e-6;

DiffusionVolume WeightingOf(const FirstSlice& first) {
  DiffusionVolume volume;
  if (!first.record) return volume;
  bool hasB = false;
  bool hasDirection = false;
  const FrameFacts* frame = first.Frame();
  // Frame facts replace the file's as a whole once either is stated: a frame with a b-value but no
  // direction gets no direction, even if the file has one.
  if (frame && (frame->hasBValue || frame->hasDirection)) {
    hasB = frame->hasBValue;
    volume.bValue = frame->bValue;
    hasDirection = frame->hasDirection;
    for (int k = 0; k < 3; ++k) volume.direction[k] = frame->direction[k];
  } else {
    const DiffusionFacts& facts = first.record->diffusion;
    hasB = facts.hasBValue;
    volume.bValue = facts.bValue;
    hasDirection = facts.hasDirection;
    for (int k = 0; k < 3; ++k) volume.direction[k] = facts.direction[k];
  }
  // Written as !(b > 0) so that NaN ends as 0 along with negative values; the length test below is
  // turned round for the same reason.
  if (!hasB || !(volume.bValue > 0)) volume.bValue = 0;
  const double length = Length(volume.direction);
  if (!hasDirection || volume.bValue == 0 || !(length > kNullLength)) {
    volume.direction = {0, 0, 0};
  } else {
    for (double& component : volume.direction) component /= length;
  }
  return volume;
}

double Determinant(const double m[3][3]) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// x with m x = b, by Cramer's rule; false for a singular m.
bool Solve(const double m[3][3], const std::array<double, 3>& b, std::array<double, 3>& x) {
  const double determinant = Determinant(m);
  if (std::fabs(determinant) < 1e-12) return false;
  for (int c = 0; c < 3; ++c) {
    double replaced[3][3];
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) replaced[r][k] = k == c ? b[r] : m[r][k];
    x[c] = Determinant(replaced) / determinant;
  }
  return true;
}

std::string Number(double value) {
  char text[32];
  // Adding 0 turns -0 into 0.
  std::snprintf(text, sizeof text, "%g", value + 0.0);
  return text;
}

std::string Line(const std::vector<double>& values) {
  std::string line;
  for (size_t i = 0; i < values.size(); ++i) line += (i ? " " : "") + Number(values[i]);
  return line + "\n";
}

}  // namespace

bool DiffusionTable::IsDiffusion() const {
  for (const DiffusionVolume& volume : volumes)
    if (volume.bValue > 0) return true;
  return false;
}

DiffusionTable ReadDiffusionTable(SeriesHandler& handler, const std::vector<VolumeId>& volumes) {
  DiffusionTable table;
  for (const VolumeId& id : volumes) table.volumes.push_back(WeightingOf(FindFirstSlice(handler, id)));
  return table;
}

std::vector<std::array<double, 3>> FslDirections(const DiffusionTable& table, const double voxelToWorld[3][3]) {
  // The voxel axes as unit columns: the spacings do not turn a direction.
  double axes[3][3];
  for (int c = 0; c < 3; ++c) {
    const double length = Length({voxelToWorld[0][c], voxelToWorld[1][c], voxelToWorld[2][c]});
    for (int r = 0; r < 3; ++r) axes[r][c] = length > 0 ? voxelToWorld[r][c] / length : 0;
  }
  // For a matrix diag(2, 2, 2) the determinant is 8, so LPS (1, 0, 0) becomes RAS (-1, 0, 0),
  // stays that in the voxel axes, and is flipped to (1, 0, 0).
  const bool flipI = Determinant(voxelToWorld) > 0;
  std::vector<std::array<double, 3>> directions;
  for (const DiffusionVolume& volume : table.volumes) {
    const std::array<double, 3> ras = {-volume.direction[0], -volume.direction[1], volume.direction[2]};
    std::array<double, 3> voxel{};
    const double length = Length(ras);
    // Solving, rather than projecting on the axes, also holds for axes that are not perpendicular;
    // the result may then not have unit length, hence the division. A zero column makes the matrix
    // singular and leaves 0 0 0.
    if (length > kNullLength && Solve(axes, ras, voxel)) {
      const double voxelLength = Length(voxel);
      for (double& component : voxel) component /= voxelLength;
      if (flipI) voxel[0] = -voxel[0];
    } else {
      voxel = {0, 0, 0};
    }
    directions.push_back(voxel);
  }
  return directions;
}

std::string FslBvalText(const DiffusionTable& table) {
  std::vector<double> values;
  for (const DiffusionVolume& volume : table.volumes) values.push_back(volume.bValue);
  return Line(values);
}

// Transposes: directions (1, 0, 0) and (0, 1, 0) give the lines "1 0", "0 1" and "0 0".
std::string FslBvecText(const std::vector<std::array<double, 3>>& directions) {
  std::string text;
  for (int k = 0; k < 3; ++k) {
    std::vector<double> values;
    for (const std::array<double, 3>& direction : directions) values.push_back(direction[k]);
    text += Line(values);
  }
  return text;
}

}  // namespace zel
