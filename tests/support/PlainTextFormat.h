// A format that only the tests register, to show that a format reaches the desktop program and
// the command line by its registration alone. Its writer puts one text file per series,
// "<output name>.txt", into the series' output directory: the heading given with --heading
// TEXT (if any) on a line of its own, then the series UID and the number of its files.
#pragma once

#include <string>

#include "output/FormatRegistry.h"

namespace testsupport {

// Key "txt", label "Plain Text", name "plain text"; the one option --heading TEXT.
zel::FormatEntry PlainTextFormat();

// What the writer writes for a series (the UID as printed, without a NUL pad).
std::string PlainTextContents(const std::string& heading, const std::string& uid, size_t files);

}  // namespace testsupport
