// The diffusion weighting one file states for its image, read when the file is added and
// kept by every file's record: the b-value and the gradient direction in patient
// coordinates (LPS), from whichever of the scanners' places the file uses.
#pragma once

#include <vector>

#include "dicom/DicomElement.h"

namespace zel {

class DicomFile;
struct HeaderRecord;

struct DiffusionFacts {
  bool hasBValue = false;
  double bValue = 0;  // s/mm²
  bool hasDirection = false;
  double direction[3] = {0, 0, 0};  // as stated, not normalised
};

// The private elements of the diffusion weighting, for the walk that records a file's
// elements: Siemens' (0019,100c) (the b-value) and (0019,100e) (the direction), of the creator
// "SIEMENS MR HEADER"; GE's (0019,10bb), (0019,10bc), (0019,10bd) (the direction) and
// (0043,1039) (its first value is the b-value). Sorted by tag.
const std::vector<DicomElement>& VendorDiffusionEntries();

// Each of the b-value and the direction from the first of these places that states it: the
// standard DIFFUSION_B_VALUE and DIFFUSION_GRADIENT_ORIENTATION of the record; for Siemens
// diffusion images (IMAGE_TYPE holding DIFFUSION), the CSA image header's "B_value" and
// "DiffusionGradientDirection", read from `file`, then the Siemens private elements above;
// for GE files, GE's private elements above, turned from the image's axes by the record's
// orientation; for UIH files, UIH's (0065,1009) and (0065,1037) (see UihFacts), the direction turned
// from the image's axes by the record's orientation. The private
// elements are taken from the record's walk.
DiffusionFacts ReadDiffusionFacts(DicomFile& file, const HeaderRecord& record);

}  // namespace zel
