/*
 * Gives writers one shared check on a series: an empty UID fails silently, an unreadable pixel
 * type also refuses it.
 */
#include "output/Outputter.h"

#include "series/SeriesHandler.h"

namespace zel {

Outputter::~Outputter() = default;

bool Outputter::GetConvertibleType(const std::string& uid, const SeriesHandler& handler, SeriesRun& series,
                                   PixelType& type, int* bits) {
  return !uid.empty() && GetPixelType(uid, handler.GetSeriesFiles(), series, type, bits);
}

}  // namespace zel
