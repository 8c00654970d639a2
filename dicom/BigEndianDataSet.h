// Explicit VR Big Endian: the data set turned little endian where it lies, element by
// element, so that the reader and the pixel path read it as they read explicit VR little
// endian. Every position stays where it is in the file.
#pragma once

#include <cstddef>

namespace zel {

// Swaps tags, lengths and the values of binary VRs (pixel data by its VR too) in the
// `size` bytes at `data`, a data set that starts there. Stops at the first element that
// does not fit, leaving the rest as it is.
void SwapToLittleEndian(char* data, size_t size);

}  // namespace zel
