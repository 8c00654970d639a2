// --dump: a DICOM file's element list in the layout the header viewer saves.
#pragma once

#include <string>

namespace zel {

class Console;

// Prints the element list of the file at `path` on standard output; false when the reader
// reported an error, which goes to `console`. A file whose structure cannot be read gives
// no list (it would be noise); one that only lacks an identifier is listed all the same.
bool PrintHeaderDump(const std::string& path, Console& console);

}  // namespace zel
