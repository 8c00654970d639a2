// Stored values as the little-endian bytes that the binary output formats hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel {

// Each value as two bytes, low byte first.
std::string LittleEndianBytes(const std::vector<uint16_t>& values);

// 1-byte values as they are, 2-byte values low byte first.
template <typename T>
std::string StoredBytes(const std::vector<T>& values) {
  static_assert(sizeof(T) == 1 || sizeof(T) == 2, "1- or 2-byte values");
  if constexpr (sizeof(T) == 1) {
    return std::string(reinterpret_cast<const char*>(values.data()), values.size());
  } else {
    return LittleEndianBytes(std::vector<uint16_t>(values.begin(), values.end()));
  }
}

}  // namespace zel
