// Picks the handler class of a new series from its first file.
#pragma once

namespace zel {

struct HeaderRecord;
class SeriesHandler;

// A NumarisMosaicHandler for kind 3, a SyngoMosaicHandler for kind 6, else a plain
// SeriesHandler; new, owned by the caller, with an empty file table (the caller adds the
// file). The second form takes the record of the file at `path`, read already. What reading
// the file and choosing the handler say is held with the handler's files (SeriesFiles::Held):
// "<path>: mosaic image without a usable Siemens CSA header; converted as a single image"
// for a mosaic that is converted as one image.
SeriesHandler* CreateSeriesHandler(const char* path);
SeriesHandler* CreateSeriesHandler(const HeaderRecord& record, const char* path);

}  // namespace zel
