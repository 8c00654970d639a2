/*
 * Turns the first file's bit depth and sign flag into one sum that selects the pixel type.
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
  // Reached only after the refusal check, so a refused series leaves `bits` and `type` untouched.
  if (bits) *bits = allocated;
  int representation = 0;
  files.Find("PIXEL_REPRESENTATION", representation);
  // Signed 16-bit data gives 16 + 1 = 17, Short; unsigned gives 16, the default.
  switch (allocated + representation) {
    case 8: type = PixelType::UnsignedChar; break;
    case 9: type = PixelType::SignedChar; break;
    case 17: type = PixelType::Short; break;
    default: type = PixelType::UnsignedShort; break;
  }
  return true;
}

}  // namespace zel
