// Picks the handler class of a new series from its first file.
#pragma once

namespace zel {

struct HeaderRecord;
class SeriesHandler;

// A NumarisMosaicHandler for kind 3, a SyngoMosaicHandler for kind 6, else a plain
// SeriesHandler; new, owned by the caller, with an empty file table (the caller adds the
// file). The second form takes the record of the file at `path`, read already.
SeriesHandler* CreateSeriesHandler(const char* path);
SeriesHandler* CreateSeriesHandler(const HeaderRecord& record, const char* path);

}  // namespace zel
