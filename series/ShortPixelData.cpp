#include "series/ShortPixelData.h"

#include "run/SeriesRun.h"

namespace zel {

void RefuseShortPixelData(SeriesRun& series, const std::string& path, int rows, int columns,
                          const std::optional<Problem>& fault) {
  // The path as far as a NUL byte, as the C string it was always shown as.
  if (fault) {
    series.Refuse(std::string(path.c_str()) + ": " + fault->text);
    return;
  }
  series.Refuse(std::string(path.c_str()) + ": the pixel data holds fewer than " + std::to_string(rows) + " x " +
                std::to_string(columns) + " pixels");
}

}  // namespace zel
