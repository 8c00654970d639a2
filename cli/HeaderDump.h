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

class Console;

// Prints the element list of the file at `path` on standard output; false when the reader
// reported an error, which goes to `console`. A file whose structure cannot be read gives
// no list (it would be noise); one that only lacks an identifier is listed all the same.
bool PrintHeaderDump(const std::string& path, Console& console);

}  // namespace zel
