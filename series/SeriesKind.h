// Classification of a file by the handler its series needs.
#pragma once

namespace zel {

struct HeaderRecord;
class SeriesFiles;

enum SeriesKind { kPlainSeries = 0, kNumarisMosaic = 3, kSyngoMosaic = 6 };

struct SeriesClass {
  int kind = kPlainSeries;
  // A later syngo MR file marked MOSAIC whose CSA image header gives no mosaic count of 2
  // or more: kind 0, converted as one image.
  bool unusableMosaic = false;
};

// 3: Numaris (VA13) mosaic with raw matrix 64; 6: syngo mosaic; 0: anything else.
SeriesClass ClassifySeries(const HeaderRecord& record);
SeriesClass ClassifySeries(const char* path);
int GetSeriesKind(const char* path);
// The kind of a series' first file; 0 for an empty table.
int GetSeriesKind(const SeriesFiles& files);

}  // namespace zel
