// Stored values as the little-endian bytes that the binary output formats hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "output/files/FileWriter.h"

namespace zel {

// 1-byte values as they are, 2-byte values low byte first (on a little-endian machine the
// values already stand so and are copied whole).
template <typename T>
std::string StoredBytes(const T* values, size_t count) {
  static_assert(sizeof(T) == 1 || sizeof(T) == 2, "1- or 2-byte values");
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  constexpr bool asStored = true;
#else
  constexpr bool asStored = sizeof(T) == 1;
#endif
  if constexpr (asStored) {
    return std::string(reinterpret_cast<const char*>(values), count * sizeof(T));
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

// Writes the values as StoredBytes gives them; on a little-endian machine straight from
// the values, without a copy.
template <typename T>
void WriteStored(FileWriter& out, const T* values, size_t count) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  out.Write(values, count * sizeof(T));
#else
  out.Write(StoredBytes(values, count));
#endif
}

template <typename T>
void WriteStored(FileWriter& out, const std::vector<T>& values) {
  WriteStored(out, values.data(), values.size());
}

}  // namespace zel
