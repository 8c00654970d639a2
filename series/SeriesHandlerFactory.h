// Picks the handler class of a new series from its first file.
#pragma once

namespace zel {

class SeriesHandler;

// A NumarisMosaicHandler for kind 3, a SyngoMosaicHandler for kind 6, else a plain
// SeriesHandler; new, owned by the caller, with an empty file table (the caller adds `path`).
SeriesHandler* CreateSeriesHandler(const char* path);

}  // namespace zel
