#include "series/SeriesHandlerFactory.h"

#include "series/NumarisMosaicHandler.h"
#include "series/SeriesKind.h"
#include "series/SyngoMosaicHandler.h"

namespace zel {

SeriesHandler* CreateSeriesHandler(const char* path) {
  switch (GetSeriesKind(path)) {
    case kNumarisMosaic:
      return new NumarisMosaicHandler;
    case kSyngoMosaic:
      return new SyngoMosaicHandler;
    default:
      return new SeriesHandler;
  }
}

}  // namespace zel
