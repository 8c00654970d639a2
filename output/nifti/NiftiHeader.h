// The header of a single-file NIfTI-1 image (".nii"): nifticlib's 348-byte record, filled
// from what the writer knows of the image, followed by the four bytes that say "no
// extensions", so that the voxels start at byte 352.
#pragma once

#include <string>

#include "output/nifti/NiftiGeometry.h"

namespace zel {

// Slice timing as NIfTI names it; code 0 leaves the fields zero.
struct NiftiSliceTiming {
  int code = 0;           // NIFTI_SLICE_SEQ_INC, ..._ALT_DEC2
  int start = 0;          // first and last slice index the order covers
  int end = 0;
  double duration = 0;    // seconds between two slices
};

struct NiftiImageFacts {
  int columns = 0;  // i
  int rows = 0;     // j
  int slices = 0;   // k
  int volumes = 1;  // t; more than 1 makes a 4-D image
  int datatype = 0;  // NIFTI_TYPE_*
  int bitpix = 0;
  Affine affine{};
  bool placed = true;  // the affine is the scanner's; false leaves qform_code and sform_code 0
  double sclSlope = 1;
  double sclInter = 0;
  double repetitionTime = 0;  // seconds
  std::string descrip;        // cut to 80 bytes
  NiftiSliceTiming timing;
};

// The 352 bytes before the voxels.
std::string EncodeNiftiHeader(const NiftiImageFacts& facts);

// The problem nifticlib's checks (nifti_hdr_looks_good, then nifti_nim_is_valid on the image
// the header makes) find in the first 348 bytes of `header`; empty when there is none.
std::string CheckNiftiHeader(const std::string& header);

}  // namespace zel
