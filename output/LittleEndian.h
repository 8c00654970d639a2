// Stored values as the little-endian bytes that the binary output formats hold.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "output/FileWriter.h"

namespace zel {

// Each value as two bytes, low byte first.
std::string LittleEndianBytes(const std::vector<uint16_t>& values);

// 1-byte values as they are, 2-byte values low byte first. One copy: on a little-endian
// machine the values already stand in that order.
template <typename T>
std::string StoredBytes(const std::vector<T>& values) {
  static_assert(sizeof(T) == 1 || sizeof(T) == 2, "1- or 2-byte values");
  std::string bytes(values.size() * sizeof(T), '\0');
  if (values.empty()) return bytes;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::memcpy(&bytes[0], values.data(), bytes.size());
#else
  for (size_t i = 0; i < values.size(); ++i) {
    const auto value = static_cast<uint16_t>(values[i]);
    bytes[sizeof(T) * i] = static_cast<char>(value & 0xFF);
    if (sizeof(T) == 2) bytes[2 * i + 1] = static_cast<char>(value >> 8);
  }
#endif
  return bytes;
}

// Writes the values as StoredBytes gives them, without a copy on a little-endian machine.
template <typename T>
void WriteStored(FileWriter& out, const std::vector<T>& values) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  out.Write(values.data(), values.size() * sizeof(T));
#else
  out.Write(StoredBytes(values));
#endif
}

}  // namespace zel
