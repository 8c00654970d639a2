// Classification of a file by the handler its series needs.
#pragma once

#include "dicom/Problem.h"

namespace zel {

struct HeaderRecord;
class SeriesFiles;

enum SeriesKind { kPlainSeries = 0, kNumarisMosaic = 3, kSyngoMosaic = 6, kUihMosaic = 7 };

struct SeriesClass {
  int kind = kPlainSeries;
  // A later syngo MR file marked MOSAIC whose CSA image header gives no mosaic count of 2
  // or more: kind 0, converted as one image.
  bool unusableMosaic = false;
};

// 3: Numaris (VA13) mosaic with raw matrix 64; 6: syngo mosaic; 7: UIH mosaic (IMAGE_TYPE
// holding VFRAME, and (0065,1050) giving 2 slices or more); 0: anything else. `said`
// takes what the dictionary look-ups say (and, for a path, what reading the file says).
SeriesClass ClassifySeries(const HeaderRecord& record, ProblemSink& said);
int GetSeriesKind(const char* path, ProblemSink& said);
// The kind of a series' first file; 0 for an empty table. Its problems are held with `files`.
int GetSeriesKind(const SeriesFiles& files);

}  // namespace zel
