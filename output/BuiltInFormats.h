// The formats the program is built with, each with its writer's command-line options.
#pragma once

#include "output/FormatRegistry.h"

namespace zel {

// The indices RegisterBuiltInFormats gives them.
constexpr OutputFormat kSpmAnalyzeFormat = kDefaultFormat;
constexpr OutputFormat kMetaImageFormat = 1;
constexpr OutputFormat kBrainVoyagerFormat = 2;
constexpr OutputFormat kNiftiFormat = 3;

FormatEntry SpmAnalyzeFormat();    // "spm": SpmOutputter, no options
FormatEntry MetaImageFormat();     // "meta": MetaOutputter, --header-only and --field NAME
FormatEntry BrainVoyagerFormat();  // "bv": BvOutputter, --skip-volumes N and --v16
FormatEntry NiftiFormat();         // "nifti": NiftiOutputter, --gzip, --split-volumes and --no-sidecar

// Registers SPM Analyze, MetaImage, BrainVoyager and NIfTI, in this order, as the first formats of
// `registry`; throws std::logic_error when it holds formats already.
void RegisterBuiltInFormats(FormatRegistry& registry = OutputFormats());

}  // namespace zel
