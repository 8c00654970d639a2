// A DICOM tag: group and element number, ordered by group, then element.
#pragma once

#include <cstdint>
#include <string>

namespace zel {

struct DicomTag {
  uint16_t group = 0;
  uint16_t element = 0;

  DicomTag() = default;
  DicomTag(uint16_t group, uint16_t element) : group(group), element(element) {}

  // "(%04x, %04x)", for example "(0020, 000e)".
  std::string ToString() const;

  friend bool operator<(const DicomTag& a, const DicomTag& b) {
    return a.group != b.group ? a.group < b.group : a.element < b.element;
  }
  friend bool operator>(const DicomTag& a, const DicomTag& b) { return b < a; }
  friend bool operator<=(const DicomTag& a, const DicomTag& b) { return !(b < a); }
  friend bool operator>=(const DicomTag& a, const DicomTag& b) { return !(a < b); }
  friend bool operator==(const DicomTag& a, const DicomTag& b) {
    return a.group == b.group && a.element == b.element;
  }
  friend bool operator!=(const DicomTag& a, const DicomTag& b) { return !(a == b); }
};

}  // namespace zel
