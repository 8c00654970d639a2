#include "series/ShortPixelData.h"

#include <wx/log.h>

namespace zel {

void RefuseShortPixelData(const std::string& path, int rows, int columns) {
  wxLogError("%s: the pixel data holds fewer than %d x %d pixels", path.c_str(), rows, columns);
}

}  // namespace zel
