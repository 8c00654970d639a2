#include "dicom/NumberText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace zel {
namespace {

bool OnlyWhitespace(const char* from, const char* to) {
  for (; from != to; ++from) {
    if (!std::isspace(static_cast<unsigned char>(*from))) return false;
  }
  return true;
}

// from_chars takes no plus sign; a sign must be followed by the number itself.
const char* SkipPlus(const char* from, const char* to) {
  if (from != to && *from == '+' && from + 1 != to && *(from + 1) != '-' && *(from + 1) != '+') return from + 1;
  return from;
}

template <typename T>
bool ParseWhole(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  const char* from = SkipPlus(text.data(), end);
  T value{};
  auto result = std::from_chars(from, end, value);
  if (result.ec != std::errc() || !OnlyWhitespace(result.ptr, end)) return false;
  out = value;
  return true;
}

}  // namespace

bool ParseInt32(const std::string& text, int32_t& out) {
  if (ParseWhole(text, out)) return true;
  double value = 0;
  if (!ParseWhole(text, value) || !std::isfinite(value)) return false;
  double truncated = std::trunc(value);
  if (truncated < std::numeric_limits<int32_t>::min() || truncated > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  out = static_cast<int32_t>(truncated);
  return true;
}

bool ParseDouble(const std::string& text, double& out) {
  double value = 0;
  if (!ParseWhole(text, value) || !std::isfinite(value)) return false;
  out = value;
  return true;
}

bool ParseFloat(const std::string& text, float& out) {
  float value = 0;
  if (!ParseWhole(text, value) || !std::isfinite(value)) return false;
  out = value;
  return true;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One number as a stream extracts it: blanks skipped, then the longest run of a sign, digits,
// a point, digits and an exponent, which must be a whole float within range. `at` moves past
// what was taken.
bool ExtractFloat(const char*& at, const char* end, float& out) {
  while (at != end && std::isspace(static_cast<unsigned char>(*at))) ++at;
  const char* start = at;
  const char* p = at;
  if (p != end && (*p == '+' || *p == '-')) ++p;
  while (p != end && IsDigit(*p)) ++p;
  if (p != end && *p == '.') {
    ++p;
    while (p != end && IsDigit(*p)) ++p;
  }
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p != end && (*p == '+' || *p == '-')) ++p;
    while (p != end && IsDigit(*p)) ++p;
  }
  at = p;
  const char* number = start != p && *start == '+' ? start + 1 : start;
  float value = 0;
  const auto result = std::from_chars(number, p, value);
  if (number == p || result.ptr != p) return false;
  if (result.ec == std::errc::result_out_of_range) {
    // Too large is no number; too small is what the C library makes of it (0 or a
    // subnormal), as in the stream.
    value = std::strtof(std::string(number, p).c_str(), nullptr);
    if (std::isinf(value)) return false;
  } else if (result.ec != std::errc()) {
    return false;
  }
  out = value;
  return true;
}

}  // namespace

bool ReadNumbers(const std::string& text, int count, float* numbers) {
  const char* at = text.data();
  const char* end = at + text.size();
  int read = 0;
  for (; read < count; ++read) {
    if (!ExtractFloat(at, end, numbers[read])) break;
    if (at != end) ++at;  // the separator, whatever it is
  }
  for (int i = read; i < count; ++i) numbers[i] = 0;
  return read == count;
}

bool ParseNumbers(const std::vector<std::string>& texts, size_t count, double* out) {
  if (texts.size() < count) return false;
  for (size_t k = 0; k < count; ++k) {
    const size_t first = texts[k].find_first_not_of(' ');
    if (first == std::string::npos || !ParseDouble(texts[k].substr(first), out[k])) return false;
  }
  return true;
}

float ReadListNumber(const std::string& text, int k) {
  if (k < 0) return 0;
  std::vector<float> numbers(static_cast<size_t>(k) + 1);
  ReadNumbers(text, k + 1, numbers.data());
  return numbers[static_cast<size_t>(k)];
}

std::string FloatToText(float value) {
  // The "C" number locale of the programs makes the decimal point a point.
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return text;
}

}  // namespace zel
