// What makes the multi-frame files of a series unreadable as frames: a frame count that the
// pixel data does not match (compressed frames that cannot be told apart), or per-frame
// functional groups for another number of frames.
#pragma once

#include <optional>

#include "dicom/Problem.h"

namespace zel {

class SeriesFiles;

// Nothing when every multi-frame file of the series is sound; else the refusal for the first
// one that is not: "<path>: N frames do not fit the pixel data (B bytes)", "<path>: I
// per-frame items for N frames", or why compressed frames cannot be found ("<path>: N frames
// in M fragments, and no offset table tells them apart").
std::optional<Problem> FindFrameFault(const SeriesFiles& files);

}  // namespace zel
