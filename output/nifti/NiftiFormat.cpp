// NIfTI in the registry: gzip, one file per volume, and the sidecar switch on the command line.
#include "output/BuiltInFormats.h"
#include "output/nifti/NiftiOutputter.h"

namespace zel {
namespace {

using Values = std::vector<std::string>;

WriterOption Switch(const std::string& name, const std::string& help,
                    void (*set)(NiftiOutputter& writer, const Values& values)) {
  WriterOption option{name, "", help};
  option.apply = ForWriter<NiftiOutputter>(set);
  return option;
}

}  // namespace

FormatEntry NiftiFormat() {
  return {"nifti",
          "NIfTI",
          "NIfTI",
          [](Converter* converter) { return new NiftiOutputter(converter); },
          {Switch("gzip", "write compressed .nii.gz files",
                  [](NiftiOutputter& writer, const Values&) { writer.gzip = true; }),
           Switch("split-volumes", "write one 3-D file per volume instead of one 4-D file per series",
                  [](NiftiOutputter& writer, const Values&) { writer.splitVolumes = true; }),
           Switch("no-sidecar", "write no JSON sidecar beside the images",
                  [](NiftiOutputter& writer, const Values&) { writer.sidecar = false; })}};
}

}  // namespace zel
