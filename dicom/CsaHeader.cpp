#include "dicom/CsaHeader.h"

#include <cstdint>

namespace zel {
namespace {

const size_t kHeaderSize = 16;
const size_t kElementHeaderSize = 84;
const size_t kItemHeaderSize = 16;
const uint32_t kNoItems = 205;

uint32_t ReadU32(const std::string& data, size_t at) {
  return uint32_t(uint8_t(data[at])) | (uint32_t(uint8_t(data[at + 1])) << 8) |
         (uint32_t(uint8_t(data[at + 2])) << 16) | (uint32_t(uint8_t(data[at + 3])) << 24);
}

std::string UpToNul(const std::string& data, size_t at, size_t length) {
  std::string text = data.substr(at, length);
  return text.substr(0, text.find('\0'));
}

}  // namespace

// Element: name (64), VM, VR, syngo data type, number of items, marker (205: no items).
// Item: two length fields, marker (205: unused), data length L, then L bytes padded to 4.
// The items of an element are bounded by its number of items: used items hold the
// values, unused ones are skipped.
std::vector<CsaElement> ParseCsaHeader(const std::string& header) {
  std::vector<CsaElement> elements;
  size_t at = kHeaderSize;
  while (at <= header.size() && header.size() - at >= kElementHeaderSize) {
    CsaElement element;
    element.name = UpToNul(header, at, 64);
    element.vm = static_cast<int32_t>(ReadU32(header, at + 64));
    element.vr = UpToNul(header, at + 68, 4);
    uint32_t items = ReadU32(header, at + 76);
    uint32_t marker = ReadU32(header, at + 80);
    at += kElementHeaderSize;
    bool complete = true;
    for (uint32_t item = 0; marker != kNoItems && item < items; ++item) {
      if (header.size() - at < kItemHeaderSize) {
        complete = false;
        break;
      }
      uint32_t itemMarker = ReadU32(header, at + 8);
      uint32_t length = ReadU32(header, at + 12);
      at += kItemHeaderSize;
      if (itemMarker == kNoItems) continue;
      if (length > header.size() - at) {
        complete = false;
        break;
      }
      element.values.push_back(UpToNul(header, at, length));
      size_t padded = length + (4 - length % 4) % 4;
      at = padded > header.size() - at ? header.size() : at + padded;
    }
    elements.push_back(element);
    if (!complete) break;
  }
  return elements;
}

int FindCsaElement(const std::string& header, const std::string& key, std::string& out) {
  out.clear();
  size_t at = header.find(key);
  if (at == std::string::npos) return 0;
  if (header.size() - at < kElementHeaderSize) return 0;
  if (ReadU32(header, at + 80) == kNoItems) return -1;
  if (header.size() - at < kElementHeaderSize + kItemHeaderSize) return 0;
  uint32_t length = ReadU32(header, at + 96);
  size_t data = at + kElementHeaderSize + kItemHeaderSize;
  if (length > header.size() - data) return 0;
  out = header.substr(data, length);
  return 1;
}

}  // namespace zel
