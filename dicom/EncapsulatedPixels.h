// Compressed pixel data as a file stores it: a Basic Offset Table item, then fragments, then
// the sequence delimiter; and which fragments make up each frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel {

class DicomStream;

struct EncapsulatedPixels {
  struct Fragment {
    uint64_t offset = 0;  // of the fragment's first byte in the file
    uint32_t length = 0;
  };
  // One frame: `count` fragments from `first`.
  struct Frame {
    uint32_t first = 0;
    uint32_t count = 0;
  };

  bool present = false;  // the pixel data is encapsulated
  std::vector<uint32_t> basicOffsets;
  std::vector<uint64_t> extendedOffsets;  // EXTENDED_OFFSET_TABLE, when the file has one
  std::vector<Fragment> fragments;
  std::vector<Frame> frames;
  std::string fault;  // why the frames could not be found; empty when they were
};

// Walks the items of the value that starts at `valueStart`. `extendedOffsets` is the value of
// EXTENDED_OFFSET_TABLE as stored (little endian), empty without one.
EncapsulatedPixels ReadEncapsulatedPixels(DicomStream& stream, uint64_t valueStart,
                                          const std::string& extendedOffsets);

// Finds the fragments of each of `frames` frames: from the extended or the basic offset table,
// else one fragment a frame, else (`splitAtEoi`) at each fragment that ends a JPEG stream.
// A single frame is all fragments. Sets `fault` when none of these works.
void FindFrames(EncapsulatedPixels& pixels, int frames, bool splitAtEoi, DicomStream& stream);

// The compressed stream of frame `frame`: its fragments joined. False when the file no longer
// holds them.
bool ReadFrameStream(DicomStream& stream, const EncapsulatedPixels& pixels, int frame, std::string& out);

}  // namespace zel
