// Stored values as the little-endian bytes that the binary output formats hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zel {

// 1-byte values as they are, 2-byte values low byte first.
template <typename T>
std::string StoredBytes(const T* values, size_t count) {
  static_assert(sizeof(T) == 1 || sizeof(T) == 2, "1- or 2-byte values");
  if constexpr (sizeof(T) == 1) {
    return std::string(reinterpret_cast<const char*>(values), count);
  } else {
    std::string bytes(count * 2, '\0');
    for (size_t i = 0; i < count; ++i) {
      const uint16_t value = static_cast<uint16_t>(values[i]);
      bytes[2 * i] = static_cast<char>(value & 0xFF);
      bytes[2 * i + 1] = static_cast<char>(value >> 8);
    }
    return bytes;
  }
}

template <typename T>
std::string StoredBytes(const std::vector<T>& values) {
  return StoredBytes(values.data(), values.size());
}

}  // namespace zel
