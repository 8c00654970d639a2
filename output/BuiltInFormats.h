// The formats the program is built with, each with its writer's command-line options.
#pragma once

#include "output/FormatRegistry.h"

namespace zel {

FormatEntry SpmAnalyzeFormat();    // "spm": SpmOutputter, no options
FormatEntry MetaImageFormat();     // "meta": MetaOutputter, --header-only and --field NAME
FormatEntry BrainVoyagerFormat();  // "bv": BvOutputter, --skip-volumes N and --v16
FormatEntry NiftiFormat();         // "nifti": NiftiOutputter, --gzip, --split-volumes and --no-sidecar

// Registers SPM Analyze, MetaImage, BrainVoyager and NIfTI, in this order, as the first formats of
// `registry` (SPM Analyze is the one the front ends start with); throws std::logic_error when it
// holds formats already.
void RegisterBuiltInFormats(FormatRegistry& registry = OutputFormats());

}  // namespace zel
