#include "series/SeriesKind.h"

#include <string>

#include "dicom/DicomDictionary.h"
#include "dicom/DicomFile.h"

namespace zel {
namespace {

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

int GetSeriesKind(const char* path) {
  DicomFile file(path);
  std::string manufacturer;
  file.Find("MANUFACTURER", manufacturer);
  if (!Contains(manufacturer, "SIEMENS")) return kPlainSeries;
  std::string version;
  file.Find("SOFTWARE_VERSION", version);
  if (Contains(version, "VA13")) {
    int rawMatrix = 0;
    bool found = file.Find(NumarisDictionary().Lookup("BASE_RAW_MATRIX_SIZE"), rawMatrix);
    return found && rawMatrix == 64 ? kNumarisMosaic : kPlainSeries;
  }
  if (Contains(version, "4VA")) {
    std::string imageType;
    file.Find("IMAGE_TYPE", imageType);
    return Contains(imageType, "MOSAIC") ? kSyngoMosaic : kPlainSeries;
  }
  return kPlainSeries;
}

}  // namespace zel
