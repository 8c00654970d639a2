/*
 * Decides from a few header texts which kind of handler a series needs. The manufacturer is tested
 * first, then for Siemens the software version, and each branch returns once it is settled, so the
 * order of the tests matters. The forms that take a path or a file table only obtain a record and
 * then go through the same classification.
 */
#include "series/SeriesKind.h"

#include <string>

#include "dicom/DicomDictionary.h"
#include "dicom/DicomFile.h"
#include "dicom/HeaderRecord.h"
#include "dicom/SyngoVersion.h"
#include "dicom/UihFacts.h"
#include "dicom/ValueText.h"
#include "series/MosaicCount.h"
#include "series/SeriesFiles.h"

namespace zel {
namespace {

SeriesClass Kind(int kind) {
  SeriesClass result;
  result.kind = kind;
  return result;
}

}  // namespace

SeriesClass ClassifySeries(const HeaderRecord& record, ProblemSink& said) {
  std::string manufacturer;
  record.Find("MANUFACTURER", manufacturer, said);
  if (Contains(manufacturer, "UIH")) {
    std::string imageType;
    record.Find("IMAGE_TYPE", imageType, said);
    float slices = 0;
    // The count is compared only when it was found; a VFRAME file with 1 slice stays plain.
    const bool mosaic = Contains(imageType, "VFRAME") && record.Find(UihSlicesEntry(), slices) && slices >= 2;
    return Kind(mosaic ? kUihMosaic : kPlainSeries);
  }
  if (!Contains(manufacturer, "SIEMENS")) return Kind(kPlainSeries);
  std::string version;
  record.Find("SOFTWARE_VERSION", version, said);
  if (Contains(version, "VA13")) {
    int rawMatrix = 0;
    bool found = record.Find(NumarisDictionary().Lookup("BASE_RAW_MATRIX_SIZE", said), rawMatrix);
    return Kind(found && rawMatrix == 64 ? kNumarisMosaic : kPlainSeries);
  }
  if (!IsSyngoVersion(version)) return Kind(kPlainSeries);
  std::string imageType;
  record.Find("IMAGE_TYPE", imageType, said);
  if (!Contains(imageType, "MOSAIC")) return Kind(kPlainSeries);
  // A "4VA" version is taken at its MOSAIC mark alone, so its count is not looked at here.
  if (Contains(version, "4VA")) return Kind(kSyngoMosaic);
  // Later software also marks images MOSAIC that it has already cut into slices: only a
  // mosaic count of 2 or more makes a mosaic.
  int images = 0;
  const HeaderTexts* csa = record.Csa();
  if (csa && csa->imagesInMosaic.found == 1 && ParseImagesInMosaic(csa->imagesInMosaic.value, images) && images >= 2)
    return Kind(kSyngoMosaic);
  // Reached without CSA texts, with a count that does not parse, or with one below 2; the kind
  // keeps its default, kPlainSeries.
  SeriesClass unusable;
  unusable.unusableMosaic = true;
  return unusable;
}

int GetSeriesKind(const char* path, ProblemSink& said) {
  DicomFile file(path);
  const HeaderRecord record = ReadHeaderRecord(file);
  file.Problems().PassTo(said);
  return ClassifySeries(record, said).kind;
}

int GetSeriesKind(const SeriesFiles& files) {
  if (files.files.empty()) return kPlainSeries;
  // Without a stored record the first file is read from its path instead.
  const HeaderRecord* record = files.GetFirstRecord();
  return record ? ClassifySeries(*record, files.Held()).kind
                : GetSeriesKind(files.files.begin()->first.c_str(), files.Held());
}

}  // namespace zel
