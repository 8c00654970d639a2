// The deflate adapter: the data set of a Deflated Explicit VR Little Endian file is one raw
// deflate stream, inflated with zlib.
#pragma once

#include <cstddef>
#include <string>

namespace zel {

// Appends to `out` what `compressed` inflates to, at most `limit` bytes. A stream that is
// broken or cut short gives what came before the fault, as a truncated file would.
void InflateRaw(const char* compressed, size_t size, std::string& out, size_t limit);

}  // namespace zel
