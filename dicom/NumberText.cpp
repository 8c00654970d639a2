#include "dicom/NumberText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <sstream>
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

bool ReadNumbers(const std::string& text, int count, float* numbers) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  int read = 0;
  for (; read < count; ++read) {
    if (!(in >> numbers[read])) break;
    in.ignore(1);
  }
  for (int i = read; i < count; ++i) numbers[i] = 0;
  return read == count;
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
