/*
 * Decides from a series' header values which C++ sample type its pixels are read as, and turns
 * away colour series that a format cannot hold. The reason for a refusal goes to the SeriesRun
 * before the function returns, so the caller only has to stop. Mind the results: GetPixelType
 * returns false after refusing, while RefuseColour and RefuseDeepColour return true.
 */
#include "output/PixelType.h"

#include "series/SeriesFiles.h"
#include "run/SeriesRun.h"

namespace zel {

bool GetPixelType(const std::string& uid, const SeriesFiles& files, SeriesRun& series, PixelType& type, int* bits) {
  int allocated = 0;
  if (!files.Find("BITS_ALLOCATED", allocated)) {
    // The UID as far as a NUL pad.
    series.Refuse("Cannot convert series " + std::string(uid.c_str()) + ": BITS_ALLOCATED is missing or not a number");
    return false;
  }
  if (bits) *bits = allocated;
  int representation = 0;
  files.Find("PIXEL_REPRESENTATION", representation);
  // 16 bits unsigned gives 16 + 0 = 16 and falls to the default; 16 bits signed gives 17 and
  // becomes Short.
  switch (allocated + representation) {
    case 8: type = PixelType::UnsignedChar; break;
    case 9: type = PixelType::SignedChar; break;
    case 17: type = PixelType::Short; break;
    default: type = PixelType::UnsignedShort; break;
  }
  return true;
}

bool HoldsColour(const SeriesFiles& files) {
  int samples = 1;
  return files.Find("SAMPLES_PER_PIXEL", samples) && samples == 3;
}

bool RefuseColour(const std::string& uid, const SeriesFiles& files, const std::string& format, SeriesRun& series) {
  if (!HoldsColour(files)) return false;
  series.Refuse("Series " + std::string(uid.c_str()) + " holds colour images: " + format +
                " takes grey values only. No " + format + " file written.");
  return true;
}

bool RefuseDeepColour(const std::string& uid, const SeriesFiles& files, const std::string& format,
                      SeriesRun& series) {
  int bits = 0;
  // A colour series without a readable BITS_ALLOCATED is refused too, as the depth test then
  // fails.
  if (!HoldsColour(files) || (files.Find("BITS_ALLOCATED", bits) && bits == 8)) return false;
  series.Refuse("Series " + std::string(uid.c_str()) + " holds colour images of " + std::to_string(bits) +
                " bits: " + format + " takes 8-bit colour only. No " + format + " file written.");
  return true;
}

}  // namespace zel
