// NIfTI in the registry: gzip, one file per volume, and the sidecar switch on the command line.
#include "output/BuiltInFormats.h"
#include "output/nifti/NiftiOptions.h"
#include "output/nifti/NiftiOutputter.h"

namespace zel {
namespace {

using Values = std::vector<std::string>;

// `set` is a plain function pointer, so the lambdas passed for it must capture nothing.
WriterOption Switch(const std::string& name, const std::string& help,
                    void (*set)(NiftiOptions& options, const Values& values)) {
  WriterOption option{name, "", help};
  option.apply = ForOptions<NiftiOptions>(set);
  return option;
}

}  // namespace

// Each switch moves one field of NiftiOptions away from its default, so a run without switches
// writes uncompressed 4-D images with sidecars. No switch here touches diffusionTables, and a
// switch ignores the values it is handed.
FormatEntry NiftiFormat() {
  return WithOptions<NiftiOutputter, NiftiOptions>(
      "nifti", "NIfTI", "NIfTI",
      {Switch("gzip", "write compressed .nii.gz files",
              [](NiftiOptions& options, const Values&) { options.gzip = true; }),
       Switch("split-volumes", "write one 3-D file per volume instead of one 4-D file per series",
              [](NiftiOptions& options, const Values&) { options.splitVolumes = true; }),
       Switch("no-sidecar", "write no JSON sidecar beside the images",
              [](NiftiOptions& options, const Values&) { options.sidecar = false; })});
}

}  // namespace zel
