// The texts of element values as the readers and writers take them apart: a part found in a
// text, the spaces DICOM pads values with, the values of a backslash list.
#pragma once

#include <string>
#include <vector>

namespace zel {

bool Contains(const std::string& text, const char* part);
// Without the spaces at its start and end.
std::string TrimSpaces(const std::string& text);
// The values of a backslash-separated list, as they stand; one for a text without a backslash.
std::vector<std::string> SplitValues(const std::string& text);

}  // namespace zel
