// The pixel type a writer reads a series in, chosen from the first file's
// BITS_ALLOCATED + PIXEL_REPRESENTATION.
#pragma once

#include <string>

namespace zel {

class SeriesFiles;
class SeriesRun;

enum class PixelType { UnsignedChar, SignedChar, Short, UnsignedShort };

// 8 unsigned char, 9 signed char, 17 short, any other sum unsigned short; an absent
// PIXEL_REPRESENTATION counts as 0. False, after refusing `series` with "Cannot convert
// series <uid>: BITS_ALLOCATED is missing or not a number", when the series cannot be read
// for that. `bits`, when given, receives BITS_ALLOCATED.
bool GetPixelType(const std::string& uid, const SeriesFiles& files, SeriesRun& series, PixelType& type,
                  int* bits = nullptr);

// Whether the series holds colour images (SAMPLES_PER_PIXEL 3 in its first file), which are
// read as unsigned char, three samples a pixel (see Volume).
bool HoldsColour(const SeriesFiles& files);

// For a writer that writes grey values only: true, after refusing `series` with "Series <uid>
// holds colour images: <format> takes grey values only. No <format> file written.", for a
// colour series.
bool RefuseColour(const std::string& uid, const SeriesFiles& files, const std::string& format, SeriesRun& series);

// For a writer that writes 8-bit RGB: true, after refusing `series` with "Series <uid> holds
// colour images of <bits> bits: <format> takes 8-bit colour only. No <format> file written.",
// for a colour series of other than 8 bits allocated.
bool RefuseDeepColour(const std::string& uid, const SeriesFiles& files, const std::string& format, SeriesRun& series);

// Calls `f` with a value of the C++ type of `type` (its value is 0); returns what it returns.
template <typename F>
auto WithPixelType(PixelType type, F&& f) {
  switch (type) {
    case PixelType::UnsignedChar: return f(static_cast<unsigned char>(0));
    case PixelType::SignedChar: return f(static_cast<signed char>(0));
    case PixelType::Short: return f(static_cast<short>(0));
    case PixelType::UnsignedShort: break;
  }
  return f(static_cast<unsigned short>(0));
}

}  // namespace zel
