/*
 * Conversion works on the cleaned text: "32  " is cut to "32" and parses, while "32a" or an empty
 * text fails and leaves count untouched.
 */
#include "series/MosaicCount.h"

#include <boost/lexical_cast.hpp>

namespace zel {

std::string ImagesInMosaicText(const std::string& item) {
  std::string text = item.substr(0, item.find('\0'));
  // For a text of blanks alone npos + 1 wraps to 0, which erases it all.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

bool ParseImagesInMosaic(const std::string& item, int& count) {
  int parsed = 0;
  if (!boost::conversion::try_lexical_convert(ImagesInMosaicText(item), parsed)) return false;
  count = parsed;
  return true;
}

}  // namespace zel
