// A DICOM file's element list as text, one line per top-level element, in the layout the
// header viewer saves: tag, description padded to the longest description, VR, value
// length right-aligned in six characters, and the value up to its first NUL, separated
// by two spaces.
#pragma once

#include <string>
#include <vector>

#include "dicom/DicomElement.h"

namespace zel {

std::vector<std::string> FormatElementList(const std::vector<DicomElement>& elements);

}  // namespace zel
