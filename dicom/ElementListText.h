// A DICOM file's element list as text, in the layout the header viewer saves and the
// command-line tool dumps: tag, description padded to the longest description, VR, value
// length right-aligned in six characters (a longer one as it is), and the value, each
// separated by two spaces.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "dicom/DicomElement.h"

namespace zel {

// The five cells of one element as the viewer's list shows them.
struct ElementCells {
  std::string tag;          // "(%04x, %04x)"
  std::string description;
  std::string vr;
  std::string length;       // "%d" of the value length as a signed number
  std::string value;        // up to its first NUL
};

ElementCells MakeElementCells(const DicomElement& element);
// One saved line; the description is padded to `descriptionWidth` characters.
std::string FormatElementLine(const ElementCells& cells, size_t descriptionWidth);
std::vector<std::string> FormatElementList(const std::vector<DicomElement>& elements);

}  // namespace zel
