// The private elements of UIH files (group 0065, of the creator "Image Private Header") that
// make a mosaic of its slices and state its diffusion weighting.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "dicom/DicomElement.h"
#include "dicom/Problem.h"

namespace zel {

// (0065,1009) FD: the b-value (s/mm²).
const DicomElement& UihBValueEntry();
// (0065,1037) FD: the gradient direction, in the image's axes (row, column, slice normal).
const DicomElement& UihDirectionEntry();
// (0065,1050) DS: the number of slices of a mosaic.
const DicomElement& UihSlicesEntry();
// (0065,1051) SQ: one item per slice of a mosaic, in tile order, each with its own
// IMAGE_POSITION_PATIENT.
const DicomElement& UihTilesEntry();
// The four above, sorted by tag, for the walk that records a file's elements.
const std::vector<DicomElement>& UihEntries();

// The IMAGE_POSITION_PATIENT of each item of the tile sequence `bytes` (as the walk gives
// a sequence), in item order, up to the first item that gives no whole position.
std::vector<std::array<float, 3>> ReadUihTilePositions(const std::string& bytes, bool explicitVr, ProblemSink& said);

}  // namespace zel
