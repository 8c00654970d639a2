// Classification of a file by the handler its series needs.
#pragma once

namespace zel {

enum SeriesKind { kPlainSeries = 0, kNumarisMosaic = 3, kSyngoMosaic = 6 };

// 3: Numaris (VA13) mosaic with raw matrix 64; 6: syngo mosaic; 0: anything else.
int GetSeriesKind(const char* path);

}  // namespace zel
