#include "dicom/BigEndianDataSet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "dicom/DicomElement.h"
#include "dicom/LongLength.h"

namespace zel {
namespace {

const int kMaxDepth = 64;

// The width of the values of `vr` that are stored in the data set's byte order; 1 for text
// and bytes.
size_t ValueWidth(const char* vr) {
  static const struct {
    char vr[3];
    size_t width;
  } widths[] = {{"US", 2}, {"SS", 2}, {"OW", 2}, {"AT", 2}, {"UL", 4}, {"SL", 4}, {"FL", 4}, {"OF", 4},
                {"OL", 4}, {"FD", 8}, {"OD", 8}, {"SV", 8}, {"UV", 8}, {"OV", 8}};
  for (const auto& entry : widths) {
    if (vr[0] == entry.vr[0] && vr[1] == entry.vr[1]) return entry.width;
  }
  return 1;
}

class Swapper {
 public:
  explicit Swapper(char* data) : data(data) {}

  // The elements from `at` up to `end`, or up to an item delimiter, which it passes.
  // False when an element did not fit.
  bool DataSet(size_t& at, size_t end, int depth) {
    while (at + 8 <= end) {
      const uint16_t group = Swap16(at), number = Swap16(at + 2);
      if (group == 0xFFFE) {
        Swap32(at + 4);
        at += 8;
        if (number == 0xE00D) return true;  // item delimiter
        continue;
      }
      const char* vr = data + at + 4;
      uint32_t length = 0;
      size_t header = 8;
      if (HasLongLength(vr)) {
        if (at + 12 > end) return false;
        length = Swap32(at + 8);
        header = 12;
      } else {
        length = Swap16(at + 6);
      }
      at += header;
      const bool sequence = vr[0] == 'S' && vr[1] == 'Q';
      if (length == kUndefinedLength) {
        // A sequence, or encapsulated pixel data whose fragments are bytes. UN of undefined
        // length holds implicit VR little endian already: passed over as it stands.
        const bool unknown = vr[0] == 'U' && vr[1] == 'N';
        if (!(unknown ? PassLittleEndianItems(at, end, depth) : Items(at, end, sequence, depth))) return false;
        continue;
      }
      if (length > end - at) {
        // A value cut short by the end of the file: what is there is still read.
        if (!sequence) SwapValues(at, end - at, ValueWidth(vr));
        return false;
      }
      if (sequence) {
        size_t item = at;
        if (!Items(item, at + length, true, depth)) return false;
      } else {
        SwapValues(at, length, ValueWidth(vr));
      }
      at += length;
    }
    return true;
  }

 private:
  // The items of a sequence (data sets) or of encapsulated pixel data (bytes), up to the
  // sequence delimiter or `end`.
  bool Items(size_t& at, size_t end, bool dataSets, int depth) {
    if (depth >= kMaxDepth) return false;
    while (at + 8 <= end) {
      const uint16_t group = Swap16(at), number = Swap16(at + 2);
      const uint32_t length = Swap32(at + 4);
      at += 8;
      if (group != 0xFFFE) return false;
      if (number == 0xE0DD) return true;  // sequence delimiter
      if (length == kUndefinedLength) {
        if (!dataSets || !DataSet(at, end, depth + 1)) return false;
        continue;
      }
      if (length > end - at) return false;
      if (dataSets) {
        size_t inside = at;
        if (!DataSet(inside, at + length, depth + 1)) return false;
      }
      at += length;
    }
    return at == end;
  }

  // The items of a UN value of undefined length, implicit VR little endian, up to the
  // sequence delimiter; nothing in them is swapped. An element of undefined length in them is
  // a sequence.
  bool PassLittleEndianItems(size_t& at, size_t end, int depth) {
    if (depth >= kMaxDepth) return false;
    while (at + 8 <= end) {
      const uint16_t group = Little16(at), number = Little16(at + 2);
      const uint32_t length = Little32(at + 4);
      at += 8;
      if (group != 0xFFFE) return false;
      if (number == 0xE0DD) return true;  // sequence delimiter
      if (length != kUndefinedLength) {
        if (length > end - at) return false;
        at += length;
        continue;
      }
      // An item of undefined length: elements up to its delimiter.
      while (true) {
        if (at + 8 > end) return false;
        const uint16_t elementGroup = Little16(at), element = Little16(at + 2);
        const uint32_t elementLength = Little32(at + 4);
        at += 8;
        if (elementGroup == 0xFFFE && element == 0xE00D) break;
        if (elementLength == kUndefinedLength) {
          if (!PassLittleEndianItems(at, end, depth + 1)) return false;
        } else if (elementLength > end - at) {
          return false;
        } else {
          at += elementLength;
        }
      }
    }
    return false;
  }

  uint16_t Little16(size_t at) const {
    const auto* p = reinterpret_cast<const unsigned char*>(data + at);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
  }
  uint32_t Little32(size_t at) const {
    const auto* p = reinterpret_cast<const unsigned char*>(data + at);
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
  }
  uint16_t Swap16(size_t at) {
    std::swap(data[at], data[at + 1]);
    uint16_t value;
    std::memcpy(&value, data + at, 2);
    return value;
  }
  uint32_t Swap32(size_t at) {
    std::reverse(data + at, data + at + 4);
    uint32_t value;
    std::memcpy(&value, data + at, 4);
    return value;
  }
  void SwapValues(size_t at, size_t length, size_t width) {
    if (width == 1) return;
    for (size_t i = 0; i + width <= length; i += width) std::reverse(data + at + i, data + at + i + width);
  }

  char* data;
};

}  // namespace

void SwapToLittleEndian(char* data, size_t size) {
  Swapper swapper(data);
  size_t at = 0;
  swapper.DataSet(at, size, 0);
}

}  // namespace zel
