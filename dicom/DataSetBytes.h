// The bytes a data set is read from. Most files are read as they lie; a deflated data set is
// inflated and a big-endian one turned little endian first, the whole file held in memory.
#pragma once

#include <cstdint>

namespace zel {

class DicomStream;
struct TransferSyntax;

// Makes `stream` (the file, open) read the data set that starts at `dataSetStart` as
// explicit VR little endian, when `syntax` stores it otherwise. A deflated data set that is
// broken or larger than the reader takes reads as far as it inflated, as a truncated file.
void PrepareDataSet(DicomStream& stream, const TransferSyntax& syntax, uint64_t dataSetStart);

}  // namespace zel
