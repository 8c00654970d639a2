// The number of images in a syngo mosaic as its CSA image header gives it.
#pragma once

#include <string>

namespace zel {

// The item text of "NumberOfImagesInMosaic", taken up to its first NUL and without the
// trailing spaces scanners pad it with. False when it is not an integer.
bool ParseImagesInMosaic(const std::string& item, int& count);

// The text ParseImagesInMosaic converts, for messages.
std::string ImagesInMosaicText(const std::string& item);

}  // namespace zel
