/*
 * Chooses and allocates the handler for a new series by classifying the header record of one file.
 */
#include "series/SeriesHandlerFactory.h"

#include <wx/log.h>

#include "dicom/DicomFile.h"
#include "dicom/HeaderRecord.h"
#include "series/NumarisMosaicHandler.h"
#include "series/SeriesKind.h"
#include "series/SyngoMosaicHandler.h"

namespace zel {

SeriesHandler* CreateSeriesHandler(const char* path) {
  DicomFile file(path);
  return CreateSeriesHandler(ReadHeaderRecord(file), path);
}

SeriesHandler* CreateSeriesHandler(const HeaderRecord& record, const char* path) {
  SeriesClass series = ClassifySeries(record);
  // Only a message: the kind is still 0 here, so the switch falls to its default and the series
  // gets a plain handler.
  if (series.unusableMosaic)
    wxLogError("%s: mosaic image without a usable Siemens CSA header; converted as a single image", path);
  switch (series.kind) {
    case kNumarisMosaic:
      return new NumarisMosaicHandler;
    case kSyngoMosaic:
      return new SyngoMosaicHandler;
    default:
      return new SeriesHandler;
  }
}

}  // namespace zel
