// A file whose pixel data holds fewer bytes than its rows and columns declare: the series
// it belongs to is not read, and one error line names the file.
#pragma once

#include <optional>
#include <string>

#include "dicom/Problem.h"

namespace zel {

class SeriesRun;

// Refuses `series` with "<path>: the pixel data holds fewer than <rows> x <columns> pixels",
// or with "<path>: <fault's text>" when the pixel data did not decode (a PixelRead's fault).
void RefuseShortPixelData(SeriesRun& series, const std::string& path, int rows, int columns,
                          const std::optional<Problem>& fault = std::nullopt);

}  // namespace zel
