/*
 * Splits each 16-bit value into two bytes, low byte first on any host: 0x1234 becomes 0x34, 0x12.
 */
#include "output/LittleEndian.h"

namespace zel {

std::string LittleEndianBytes(const std::vector<uint16_t>& values) {
  std::string bytes(values.size() * 2, '\0');
  for (size_t i = 0; i < values.size(); ++i) {
    bytes[2 * i] = static_cast<char>(values[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(values[i] >> 8);
  }
  return bytes;
}

}  // namespace zel
