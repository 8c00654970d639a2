// RLE Lossless frames built here, so that tests of compressed pixel data can lay out
// fragments and offset tables without an outside encoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testdicom {

// One frame of `rows` x `columns` samples as an RLE Lossless stream: the 64-byte header, then
// one segment per byte of a sample (the most significant first), each row in literal runs.
// `bitsAllocated` is 8 or 16; for 8 bits only the low byte of each sample is kept.
std::string RleFrame(const std::vector<uint16_t>& samples, int rows, int columns, int bitsAllocated);

}  // namespace testdicom
