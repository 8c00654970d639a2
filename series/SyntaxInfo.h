// What the transfer syntaxes of a series' files mean for its user: which syntaxes they are,
// where that is not plain little endian, and whether the values went through lossy compression.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dicom/Problem.h"

namespace zel {

class SeriesFiles;

// The lines of the series information text: "Transfer syntax: <name> (<UID>)" for each
// syntax of the files in the order the files first use it, when any file is not implicit or
// explicit VR little endian; then "Lossy compressed (<name>); values are not the scanner's
// originals" when a file's values went through lossy compression.
std::vector<std::string> SyntaxInfoLines(const SeriesFiles& files);

// The warning "Warning: series <uid>: lossy compressed (<name>); values are not the scanner's
// originals" for a series with such a file (the first one's syntax); nothing for any other.
std::optional<Problem> LossyWarning(const std::string& uid, const SeriesFiles& files);

}  // namespace zel
