// --dump: a DICOM file's header as the header viewer saves it, its Siemens CSA headers
// decoded (see FormatHeaderText).
#pragma once

#include <string>

#include "dicom/HeaderText.h"

namespace zel {

class ConsoleLog;

// Prints the header of the file at `path` on standard output; false when the reader
// reported an error, which goes to `log` with what the dictionary's look-ups said. A file
// that cannot be opened, or whose structure cannot be read, gives no list (it would be
// noise); one that only lacks an identifier is listed all the same.
bool PrintHeaderDump(const std::string& path, CsaBytes csaBytes, ConsoleLog& log);

}  // namespace zel
