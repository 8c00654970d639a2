/*
 * Turns the facts of an image into the 352 bytes that precede its voxels, and puts such bytes
 * through nifticlib's own checks. The two functions are independent: encoding reports no problem,
 * so a caller has to pass the result to the check before relying on it.
 */
#include "output/nifti/NiftiHeader.h"

#include <nifti1_io.h>

#include <algorithm>
#include <cstring>

namespace zel {

static_assert(sizeof(nifti_1_header) == 348, "nifticlib's header record is the 348 bytes of the file");

std::string EncodeNiftiHeader(const NiftiImageFacts& facts) {
  nifti_1_header header;
  // Every field not set below stays zero, which also pads `descrip` and leaves the slice timing
  // fields empty when there is no timing code.
  std::memset(&header, 0, sizeof header);
  header.sizeof_hdr = sizeof header;
  const bool series = facts.volumes > 1;
  header.dim[0] = static_cast<short>(series ? 4 : 3);
  header.dim[1] = static_cast<short>(facts.columns);
  header.dim[2] = static_cast<short>(facts.rows);
  header.dim[3] = static_cast<short>(facts.slices);
  // A single volume gives dim[0] = 3 and dim[4] = 1; ten volumes give 4 and 10.
  header.dim[4] = static_cast<short>(facts.volumes);
  for (int d = 5; d < 8; ++d) header.dim[d] = 1;
  header.datatype = static_cast<short>(facts.datatype);
  header.bitpix = static_cast<short>(facts.bitpix);
  // The 348 bytes of the record and the four extension bytes appended at the end.
  header.vox_offset = 352;
  header.scl_slope = static_cast<float>(facts.sclSlope);
  header.scl_inter = static_cast<float>(facts.sclInter);
  header.xyzt_units = NIFTI_UNITS_MM | NIFTI_UNITS_SEC;
  header.pixdim[4] = static_cast<float>(facts.repetitionTime);

  mat44 matrix;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column)
      matrix.m[row][column] = row < 3 ? static_cast<float>(facts.affine[row][column]) : (column == 3 ? 1.0f : 0.0f);
  }
  // The quaternion form holds only a rotation, an offset and voxel sizes, so the call also fills
  // pixdim[1] to pixdim[3] from the lengths of the matrix's columns. A left-handed matrix cannot
  // be a rotation; qfac = -1 in pixdim[0] records the flipped slice axis.
  float qfac = 1;
  nifti_mat44_to_quatern(matrix, &header.quatern_b, &header.quatern_c, &header.quatern_d, &header.qoffset_x,
                         &header.qoffset_y, &header.qoffset_z, &header.pixdim[1], &header.pixdim[2],
                         &header.pixdim[3], &qfac);
  header.pixdim[0] = qfac;
  for (int column = 0; column < 4; ++column) {
    header.srow_x[column] = matrix.m[0][column];
    header.srow_y[column] = matrix.m[1][column];
    header.srow_z[column] = matrix.m[2][column];
  }
  header.qform_code = static_cast<short>(facts.placed ? NIFTI_XFORM_SCANNER_ANAT : NIFTI_XFORM_UNKNOWN);
  header.sform_code = header.qform_code;

  if (facts.timing.code != 0) {
    header.dim_info = FPS_INTO_DIM_INFO(0, 0, 3);  // only the slice axis is known
    header.slice_code = static_cast<char>(facts.timing.code);
    header.slice_start = static_cast<short>(facts.timing.start);
    header.slice_end = static_cast<short>(facts.timing.end);
    header.slice_duration = static_cast<float>(facts.timing.duration);
  }

  // A text of 80 bytes fills the field and leaves no terminating NUL.
  std::memcpy(header.descrip, facts.descrip.data(), std::min(facts.descrip.size(), sizeof header.descrip));
  std::memcpy(header.magic, "n+1", 4);

  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  bytes.append(4, '\0');
  return bytes;
}

std::string CheckNiftiHeader(const std::string& header) {
  nifti_1_header record;
  if (header.size() < sizeof record) return "the header is short";
  std::memcpy(&record, header.data(), sizeof record);
  if (!nifti_hdr_looks_good(&record)) return "nifti_hdr_looks_good fails";
  // The name only labels the image made in memory; no file of that name is read.
  nifti_image* image = nifti_convert_nhdr2nim(record, "check.nii");
  if (!image) return "the header makes no image";
  const bool valid = nifti_nim_is_valid(image, 0) == 1;
  nifti_image_free(image);
  return valid ? std::string() : "nifti_nim_is_valid fails";
}

}  // namespace zel
