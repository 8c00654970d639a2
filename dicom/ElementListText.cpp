/*
 * Turns elements into aligned text lines: each element becomes five cells, which are then padded
 * and joined. The list is walked twice, because the longest description must be known before the
 * first line is made.
 */
#include "dicom/ElementListText.h"

#include <algorithm>

namespace zel {
namespace {

std::string PadLeft(const std::string& text, size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

}  // namespace

ElementCells MakeElementCells(const DicomElement& element) {
  // The cast shows a length of 0xFFFFFFFF as -1. A value without a NUL is kept whole, since find
  // then returns npos.
  return {element.tag.ToString(), element.description, element.vr,
          std::to_string(static_cast<int32_t>(element.valueLength)),
          element.value.substr(0, element.value.find('\0'))};
}

std::string FormatElementLine(const ElementCells& cells, size_t descriptionWidth) {
  std::string description = cells.description;
  // Padding only lengthens: a description wider than the column is kept uncut.
  if (description.size() < descriptionWidth) description.append(descriptionWidth - description.size(), ' ');
  return cells.tag + "  " + description + "  " + cells.vr + "  " + PadLeft(cells.length, 6) + "  " + cells.value;
}

std::vector<std::string> FormatElementList(const std::vector<DicomElement>& elements) {
  size_t width = 0;
  for (const DicomElement& element : elements) width = std::max(width, element.description.size());
  std::vector<std::string> lines;
  for (const DicomElement& element : elements) lines.push_back(FormatElementLine(MakeElementCells(element), width));
  return lines;
}

}  // namespace zel
