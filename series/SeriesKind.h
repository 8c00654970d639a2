// Classification of a file by the handler its series needs.
#pragma once

namespace zel {

class DicomFile;

enum SeriesKind { kPlainSeries = 0, kNumarisMosaic = 3, kSyngoMosaic = 6 };

struct SeriesClass {
  int kind = kPlainSeries;
  // A later syngo MR file marked MOSAIC whose CSA image header gives no mosaic count of 2
  // or more: kind 0, converted as one image.
  bool unusableMosaic = false;
};

// 3: Numaris (VA13) mosaic with raw matrix 64; 6: syngo mosaic; 0: anything else.
int GetSeriesKind(const char* path);
SeriesClass ClassifySeries(const char* path);
// The same for a file already open.
int GetSeriesKind(DicomFile& file);
SeriesClass ClassifySeries(DicomFile& file);

}  // namespace zel
