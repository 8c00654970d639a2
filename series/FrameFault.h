// What makes the multi-frame files of a series unreadable as frames: a frame count that the
// pixel data does not match, or per-frame functional groups for another number of frames.
#pragma once

#include <string>

namespace zel {

class SeriesFiles;

// "" when every multi-frame file of the series is sound; else the line for the first one that
// is not: "<path>: N frames do not fit the pixel data (B bytes)" or "<path>: I per-frame items
// for N frames".
std::string FindFrameFault(const SeriesFiles& files);

}  // namespace zel
