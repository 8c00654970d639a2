/*
 * Formats a tag as fixed-width lowercase hexadecimal, zero-padded to four digits.
 */
#include "dicom/DicomTag.h"

#include <cstdio>

namespace zel {

std::string DicomTag::ToString() const {
  char text[16];
  std::snprintf(text, sizeof text, "(%04x, %04x)", group, element);
  return text;
}

}  // namespace zel
