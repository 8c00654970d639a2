// The slice count a mosaic header gives, held to what its image can hold.
#pragma once

#include "series/SeriesFiles.h"

namespace zel {

// `count`, but no more than the first file of `files` can hold: every slice is a tile of at
// least one pixel of the mosaic image (rows x columns) and takes at least one byte of the file.
// A header count beyond that (a damaged or crafted file) would otherwise size the slice
// positions and the per-slice outputs.
int BoundMosaicSlices(const SeriesFiles& files, int count);

}  // namespace zel
