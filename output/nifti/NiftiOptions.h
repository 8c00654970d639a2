// The options of the NIfTI format, from which its writer is made.
#pragma once

namespace zel {

struct NiftiOptions {
  bool gzip = false;          // ".nii.gz" files
  bool splitVolumes = false;  // one 3-D image per volume
  bool sidecar = true;        // a JSON sidecar beside every image
  bool diffusionTables = true;  // .bval/.bvec beside diffusion images
};

}  // namespace zel
