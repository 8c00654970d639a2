/*
 * Turns the header record of a file into a newly allocated handler for its series. Both public
 * forms end in one private function, which classifies the record, reports a mosaic that has to be
 * converted as one image, and creates the handler. The problems gathered on the way go to the
 * handler's files last, because there is no handler to hold them earlier.
 */
#include "series/SeriesHandlerFactory.h"

#include "dicom/DicomFile.h"
#include "dicom/HeaderRecord.h"
#include "series/NumarisMosaicHandler.h"
#include "series/SeriesKind.h"
#include "series/SyngoMosaicHandler.h"
#include "series/UihMosaicHandler.h"

namespace zel {
namespace {

SeriesHandler* NewHandler(int kind) {
  switch (kind) {
    case kNumarisMosaic:
      return new NumarisMosaicHandler;
    case kSyngoMosaic:
      return new SyngoMosaicHandler;
    case kUihMosaic:
      return new UihMosaicHandler;
    default:
      // Any kind that is not one of the three mosaics ends here, kPlainSeries included.
      return new SeriesHandler;
  }
}

// The handler for `record`, holding what `said` holds and what choosing it says.
SeriesHandler* CreateSeriesHandler(const HeaderRecord& record, const char* path, ProblemList& said) {
  SeriesClass series = ClassifySeries(record, said);
  if (series.unusableMosaic)
    said.Say({Problem::Kind::Error, path,
              std::string(path) + ": mosaic image without a usable Siemens CSA header; converted as a single image"});
  SeriesHandler* handler = NewHandler(series.kind);
  said.PassTo(handler->GetSeriesFiles().Held());
  return handler;
}

}  // namespace

SeriesHandler* CreateSeriesHandler(const char* path) {
  DicomFile file(path);
  const HeaderRecord record = ReadHeaderRecord(file);
  return CreateSeriesHandler(record, path, file.Problems());
}

SeriesHandler* CreateSeriesHandler(const HeaderRecord& record, const char* path) {
  ProblemList said;
  return CreateSeriesHandler(record, path, said);
}

}  // namespace zel
