// Numbers in DICOM value texts and in the texts the program writes; independent of the
// process locale.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel {

// The whole text must be a number (trailing whitespace allowed).
// A decimal integer, or else a float truncated toward zero within the 32-bit range.
bool ParseInt32(const std::string& text, int32_t& out);
bool ParseFloat(const std::string& text, float& out);
bool ParseDouble(const std::string& text, double& out);

// Number `k` (from 0) of a backslash-separated list such as "0.5\1\-3"; 0 when the list
// has fewer numbers.
float ReadListNumber(const std::string& text, int k);
// The first `count` numbers of such a list into `numbers`, 0 from the first one missing on;
// true when all `count` are there.
bool ReadNumbers(const std::string& text, int count, float* numbers);

// The first `count` of `texts` as numbers into `out`, the spaces before each passed over;
// false unless there are `count` and each is a number.
bool ParseNumbers(const std::vector<std::string>& texts, size_t count, double* out);

// A number with 7 significant digits in "%g" notation ("0.9375", "1.234568e+07").
std::string FloatToText(float value);

}  // namespace zel
