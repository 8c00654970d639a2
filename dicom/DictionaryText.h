// The text form of a data dictionary: "//" comments at the very start of a line, one entry
// per line: NAME GROUP ELEMENT VR, group and element in hexadecimal.
#pragma once

#include <istream>
#include <vector>

#include "dicom/DicomElement.h"

namespace zel {

// The entries of the lines of `text`, in the order of the lines: `description` the name,
// `tag` and `vr` as written. A line without a name, a group and an element in hexadecimal
// gives none, and a last line without a line feed is not read.
std::vector<DicomElement> ReadDictionaryLines(std::istream& text);

}  // namespace zel
