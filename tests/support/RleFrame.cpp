/*
 * Builds an RLE frame by splitting samples into byte planes, encoding each plane as literal runs,
 * and then joining them behind a header of offsets.
 */
#include "RleFrame.h"

#include <algorithm>

#include "DicomWriter.h"

namespace testdicom {

std::string RleFrame(const std::vector<uint16_t>& samples, int rows, int columns, int bitsAllocated) {
  const int segments = bitsAllocated / 8;
  std::vector<std::string> encoded(static_cast<size_t>(segments));
  for (int s = 0; s < segments; ++s) {
    // For 16 bits the shifts are 8, then 0.
    const int shift = 8 * (segments - 1 - s);
    std::string& out = encoded[static_cast<size_t>(s)];
    for (int r = 0; r < rows; ++r) {
      // Runs restart at each row and hold at most 128 bytes: 300 columns give headers 127, 127 and
      // 43.
      for (int c = 0; c < columns; c += 128) {
        const int run = std::min(128, columns - c);
        out.push_back(static_cast<char>(run - 1));
        for (int k = 0; k < run; ++k)
          out.push_back(static_cast<char>(samples[size_t(r) * columns + c + k] >> shift));
      }
    }
    // Segments have even lengths; -128 is the run header that does nothing.
    if (out.size() % 2) out.push_back(static_cast<char>(-128));
  }
  std::string frame;
  PutU32(frame, static_cast<uint32_t>(segments));
  // Offsets count from the frame's start: two 8-byte segments begin at 64 and 72.
  uint32_t offset = 64;
  for (const std::string& segment : encoded) {
    PutU32(frame, offset);
    offset += static_cast<uint32_t>(segment.size());
  }
  // Zeroes the unused offset entries.
  frame.resize(64, '\0');
  for (const std::string& segment : encoded) frame += segment;
  return frame;
}

}  // namespace testdicom
