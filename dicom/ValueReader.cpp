/*
 * Turns the bytes of an element value into texts. FindValueReader picks a function by VR, and that
 * function reads the value from the stream, either number by number or as one raw text. When the
 * stream holds fewer bytes than the length asks for, the readers mark it failed but still return
 * what they got. JoinValues and FirstValue then work on the returned list.
 */
#include "dicom/ValueReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace zel {
namespace {

// Little-endian bytes of one value, zero-padded when the value is cut short.
template <typename T>
T Decode(const unsigned char* bytes, size_t count) {
  uint64_t bits = 0;
  // Shifting gives the same number on any host: bytes 01 02 become 0x0201 = 513, the missing high
  // bytes counting as zero.
  for (size_t i = 0; i < count && i < sizeof(T); ++i) bits |= uint64_t(bytes[i]) << (8 * i);
  T value;
  if constexpr (sizeof(T) == 8) {
    std::memcpy(&value, &bits, 8);
  } else {
    // Narrowed before the copy, so that the low bytes are taken whatever the host's byte order.
    auto narrow = static_cast<std::conditional_t<sizeof(T) == 4, uint32_t, uint16_t>>(bits);
    std::memcpy(&value, &narrow, sizeof(T));
  }
  return value;
}

// Seven digits keep the float's rounding out of the text: 0.1f gives "0.1", where sixteen would
// give "0.1000000014901161".
std::string Format(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return text;
}
std::string Format(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.16g", value);
  return text;
}
template <typename T>
std::string Format(T value) {
  return std::to_string(value);
}

// Reads the value in one block (clamped to what the file holds) and decodes it value
// by value; a trailing partial value is decoded from the bytes it has.
template <typename T>
std::vector<std::string> ReadFixed(DicomStream& stream, uint32_t length) {
  std::vector<std::string> values;
  // Clamped before the buffer is allocated, so a broken length cannot ask for more memory than the
  // stream has bytes left.
  uint64_t available = std::min<uint64_t>(length, stream.Remaining());
  std::vector<unsigned char> bytes(static_cast<size_t>(available));
  size_t got = stream.Read(bytes.data(), bytes.size());
  if (got < length) stream.SetFailed();
  values.reserve(got / sizeof(T) + 1);
  // Ten bytes of a four-byte type give three values, the last decoded from two bytes.
  for (size_t at = 0; at < got; at += sizeof(T)) {
    values.push_back(Format(Decode<T>(bytes.data() + at, std::min(sizeof(T), got - at))));
  }
  return values;
}

}  // namespace

std::vector<std::string> ReadRawValue(DicomStream& stream, uint32_t length) {
  uint64_t available = std::min<uint64_t>(length, stream.Remaining());
  std::string text(static_cast<size_t>(available), '\0');
  size_t got = stream.Read(&text[0], text.size());
  text.resize(got);
  if (got < length) stream.SetFailed();
  std::vector<std::string> values;
  values.push_back(std::move(text));
  return values;
}

ValueReader FindValueReader(const std::string& vr) {
  static const struct {
    char vr[3];
    ValueReader reader;
  } readers[] = {
      {"FL", &ReadFixed<float>},    {"FD", &ReadFixed<double>},  {"OW", &ReadFixed<uint16_t>},
      {"AT", &ReadFixed<uint16_t>}, {"US", &ReadFixed<uint16_t>}, {"SL", &ReadFixed<int32_t>},
      {"SS", &ReadFixed<int16_t>},  {"UL", &ReadFixed<uint32_t>},
  };
  // Asked for every value read: two characters compared, not a map searched.
  if (vr.size() == 2) {
    for (const auto& entry : readers) {
      if (vr[0] == entry.vr[0] && vr[1] == entry.vr[1]) return entry.reader;
    }
  }
  // Also the answer for a VR that is not two characters long.
  return &ReadRawValue;
}

std::string JoinValues(const std::vector<std::string>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) text += '/';
    text += values[i];
  }
  // Only the end of the joined text is trimmed: "1 " and "2 " give "1 /2".
  size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

std::string FirstValue(const std::vector<std::string>& values) {
  if (values.empty()) return std::string();
  const std::string& first = values.front();
  size_t start = first.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : first.substr(start);
}

}  // namespace zel
