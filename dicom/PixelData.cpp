#include "dicom/PixelData.h"

#include <algorithm>
#include <cstring>

#include "dicom/DicomElement.h"
#include "dicom/DicomStream.h"

namespace zel {

int32_t PixelDataLocation::Offset() const {
  if (!found || length == kUndefinedLength) return -1;
  const uint64_t offset = end - length;
  return offset > uint64_t(INT32_MAX) ? -1 : static_cast<int32_t>(offset);
}

void ReadPixelBytes(DicomStream& stream, const PixelDataLocation& location, char* destination, size_t capacity,
                    unsigned bytes) {
  size_t got = 0;
  if (location.found && location.intact && stream.IsOpen()) {
    // An odd number of 8-bit pixels is padded to even length with one byte at the end.
    const bool padded = bytes % 2 == 1 && uint64_t(location.length) == uint64_t(bytes) + 1;
    const uint64_t back = padded ? location.length : bytes;
    if (back <= location.end) {
      stream.Clear();
      stream.Seek(location.end - back);
      got = stream.Read(destination, std::min<size_t>(capacity, bytes));
    }
  }
  if (got < capacity) std::memset(destination + got, 0, capacity - got);
}

template <typename T>
std::vector<T> ReadLeadingPixels(const std::string& path, const PixelDataLocation& location, uint64_t count) {
  std::vector<T> values;
  const int32_t offset = location.Offset();
  DicomStream stream(path);
  if (offset < 0 || !stream.IsOpen()) return values;
  values.resize(static_cast<size_t>(std::min<uint64_t>(count, stream.Size() / sizeof(T))));
  stream.Seek(static_cast<uint64_t>(offset));
  values.resize(stream.Read(values.data(), values.size() * sizeof(T)) / sizeof(T));
  return values;
}

template <typename T>
bool ReadPixelData(const std::string& path, const PixelDataLocation& location, std::vector<T>& data,
                   unsigned bytes) {
  DicomStream stream(path);
  if (!stream.IsOpen()) return false;
  SizePixelBuffer(data, bytes, stream.Size());
  ReadPixelBytes(stream, location, reinterpret_cast<char*>(data.data()), data.size() * sizeof(T), bytes);
  return true;
}

template std::vector<unsigned char> ReadLeadingPixels(const std::string&, const PixelDataLocation&, uint64_t);
template std::vector<signed char> ReadLeadingPixels(const std::string&, const PixelDataLocation&, uint64_t);
template std::vector<unsigned short> ReadLeadingPixels(const std::string&, const PixelDataLocation&, uint64_t);
template std::vector<short> ReadLeadingPixels(const std::string&, const PixelDataLocation&, uint64_t);
template bool ReadPixelData(const std::string&, const PixelDataLocation&, std::vector<unsigned char>&, unsigned);
template bool ReadPixelData(const std::string&, const PixelDataLocation&, std::vector<signed char>&, unsigned);
template bool ReadPixelData(const std::string&, const PixelDataLocation&, std::vector<unsigned short>&, unsigned);
template bool ReadPixelData(const std::string&, const PixelDataLocation&, std::vector<short>&, unsigned);

}  // namespace zel
