// The lines of the series information text about multi-frame files: frames per file, frames
// that the file does not place, and the rescale of each volume where volumes differ in it.
#pragma once

#include <string>
#include <vector>

namespace zel {

class SeriesFiles;
struct VolumePlan;

// Nothing for a series without multi-frame files.
std::vector<std::string> FrameInfoLines(const SeriesFiles& files, const VolumePlan& plan);

}  // namespace zel
