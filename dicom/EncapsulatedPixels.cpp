/*
 * Locates the fragments of compressed pixel data, groups them into frames and joins one frame's
 * bytes on request. ReadEncapsulatedPixels must come first, as it records where the fragments lie
 * without loading them; FindFrames then fills the frame list that ReadFrameStream looks up. All
 * three move the shared stream and clear its failed state, so a caller can't count on its earlier
 * position.
 */
#include "dicom/EncapsulatedPixels.h"

#include <algorithm>
#include <cstring>

#include "dicom/DicomStream.h"

namespace zel {
namespace {

const uint16_t kItemGroup = 0xFFFE;
const uint16_t kItem = 0xE000;
const uint16_t kSequenceDelimiter = 0xE0DD;

// Far more fragments than any file holds; a crafted value of empty items stops here.
const size_t kMostFragments = size_t(1) << 22;

// Offsets in a table count from the first fragment's item tag; the item header is 8 bytes.
uint64_t ItemOffset(const EncapsulatedPixels& pixels, size_t fragment) {
  // With fragment data at 1000 and 1508, the item tags are at 992 and 1500, so the offsets are 0
  // and 508.
  return pixels.fragments[fragment].offset - 8 - (pixels.fragments.front().offset - 8);
}

// Frames from a table of item offsets, one offset a frame in ascending order.
template <typename Offset>
bool FramesFromTable(EncapsulatedPixels& pixels, const std::vector<Offset>& table, int frames, const char* name) {
  if (table.size() != static_cast<size_t>(frames)) {
    pixels.fault = std::string("the ") + name + " lists " + std::to_string(table.size()) + " frames, not " +
                   std::to_string(frames);
    return false;
  }
  size_t fragment = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    while (fragment < pixels.fragments.size() && ItemOffset(pixels, fragment) < uint64_t(table[i])) ++fragment;
    // An offset must hit an item tag exactly. The ascending check is needed because a repeated
    // offset would match the same fragment again and give a frame of no fragments.
    if (fragment == pixels.fragments.size() || ItemOffset(pixels, fragment) != uint64_t(table[i]) ||
        (i > 0 && table[i] <= table[i - 1])) {
      pixels.fault = std::string("the ") + name + " points to no fragment for frame " + std::to_string(i + 1);
      return false;
    }
    pixels.frames.push_back({static_cast<uint32_t>(fragment), 0});
  }
  // Counts need the next frame's start, so they are filled in afterwards. Starts 0, 3 and 5 among
  // 7 fragments give counts 3, 2 and 2.
  for (size_t i = 0; i < pixels.frames.size(); ++i) {
    const uint32_t end = i + 1 < pixels.frames.size() ? pixels.frames[i + 1].first
                                                       : static_cast<uint32_t>(pixels.fragments.size());
    pixels.frames[i].count = end - pixels.frames[i].first;
  }
  return true;
}

// Whether the fragment's last bytes are FF D9, before at most one padding byte.
bool EndsWithEoi(DicomStream& stream, const EncapsulatedPixels::Fragment& fragment) {
  if (fragment.length < 2) return false;
  const uint32_t tail = std::min<uint32_t>(fragment.length, 3);
  unsigned char bytes[3] = {0, 0, 0};
  stream.Clear();
  stream.Seek(fragment.offset + fragment.length - tail);
  if (stream.Read(bytes, tail) != tail) return false;
  const unsigned char* end = bytes + tail;
  // Only with three bytes read is there still a pair left after dropping the padding: FF D9 00 is
  // then tested as FF D9. With two bytes, end[-2] would lie before the array.
  if (end[-1] == 0x00 && tail == 3) --end;
  return end[-2] == 0xFF && end[-1] == 0xD9;
}

}  // namespace

EncapsulatedPixels ReadEncapsulatedPixels(DicomStream& stream, uint64_t valueStart,
                                          const std::string& extendedOffsets) {
  EncapsulatedPixels pixels;
  pixels.present = true;
  stream.Clear();
  stream.Seek(valueStart);
  bool first = true;
  while (pixels.fragments.size() < kMostFragments) {
    uint16_t group = 0, number = 0;
    uint32_t length = 0;
    if (!stream.ReadU16(group) || !stream.ReadU16(number) || !stream.ReadU32(length)) break;
    if (group == kItemGroup && number == kSequenceDelimiter) break;
    // A fragment that claims more bytes than remain ends the walk and isn't recorded; those before
    // it are kept.
    if (group != kItemGroup || number != kItem || length > stream.Remaining()) break;
    // The first item is taken as the table even when it is empty, so it never counts as a
    // fragment.
    if (first) {
      // The Basic Offset Table: one 32-bit offset a frame, or empty.
      for (uint32_t i = 0; i + 4 <= length; i += 4) {
        uint32_t offset = 0;
        stream.ReadU32(offset);
        pixels.basicOffsets.push_back(offset);
      }
      // Steps over a rest too short for an offset: a length of 10 gives two offsets and skips 2
      // bytes.
      stream.Skip(length % 4);
      first = false;
      continue;
    }
    pixels.fragments.push_back({stream.Tell(), length});
    stream.Skip(length);
  }
  for (size_t at = 0; at + 8 <= extendedOffsets.size(); at += 8) {
    uint64_t offset = 0;
    // Little endian, so the highest byte goes in first: 10 02 followed by six zero bytes gives
    // 0x210. A tail shorter than 8 bytes is ignored.
    for (int k = 7; k >= 0; --k) offset = (offset << 8) | static_cast<unsigned char>(extendedOffsets[at + k]);
    pixels.extendedOffsets.push_back(offset);
  }
  // The walk may have ended on a failed read, which would make later seeks do nothing.
  stream.Clear();
  return pixels;
}

void FindFrames(EncapsulatedPixels& pixels, int frames, bool splitAtEoi, DicomStream& stream) {
  pixels.frames.clear();
  pixels.fault.clear();
  const size_t count = pixels.fragments.size();
  if (count == 0) {
    pixels.fault = "the compressed pixel data holds no fragment";
    return;
  }
  // A single frame owns every fragment, so no table is consulted.
  if (frames <= 1) {
    pixels.frames.push_back({0, static_cast<uint32_t>(count)});
    return;
  }
  if (!pixels.extendedOffsets.empty()) {
    // A table that is present decides alone: if it doesn't fit, its fault stands and no other way
    // is tried. Frames added before the mismatch are dropped.
    if (!FramesFromTable(pixels, pixels.extendedOffsets, frames, "extended offset table")) pixels.frames.clear();
    return;
  }
  if (!pixels.basicOffsets.empty()) {
    if (!FramesFromTable(pixels, pixels.basicOffsets, frames, "basic offset table")) pixels.frames.clear();
    return;
  }
  if (count == static_cast<size_t>(frames)) {
    for (size_t i = 0; i < count; ++i) pixels.frames.push_back({static_cast<uint32_t>(i), 1});
    return;
  }
  if (splitAtEoi && count > static_cast<size_t>(frames)) {
    uint32_t start = 0;
    // Every fragment ending in the marker closes a frame. With five fragments and markers at the
    // ends of the second and fifth, the frames are {0, 2} and {2, 3}.
    for (size_t i = 0; i < count; ++i) {
      if (!EndsWithEoi(stream, pixels.fragments[i])) continue;
      pixels.frames.push_back({start, static_cast<uint32_t>(i + 1 - start)});
      start = static_cast<uint32_t>(i + 1);
    }
    stream.Clear();
    // The start equals the count only if the last fragment closed a frame; otherwise fragments
    // would be left over.
    if (pixels.frames.size() == static_cast<size_t>(frames) && start == count) return;
    pixels.frames.clear();
  }
  pixels.fault = std::to_string(frames) + " frames in " + std::to_string(count) +
                 " fragments, and no offset table tells them apart";
}

bool ReadFrameStream(DicomStream& stream, const EncapsulatedPixels& pixels, int frame, std::string& out) {
  out.clear();
  // After a fault the frame list is empty, so every index is refused here.
  if (frame < 0 || static_cast<size_t>(frame) >= pixels.frames.size()) return false;
  const EncapsulatedPixels::Frame& parts = pixels.frames[static_cast<size_t>(frame)];
  uint64_t total = 0;
  for (uint32_t i = 0; i < parts.count; ++i) total += pixels.fragments[parts.first + i].length;
  // Checked before the resize, so the allocation can't exceed the stream's size.
  if (total > stream.Size()) return false;
  out.resize(static_cast<size_t>(total));
  size_t at = 0;
  stream.Clear();
  for (uint32_t i = 0; i < parts.count; ++i) {
    const EncapsulatedPixels::Fragment& fragment = pixels.fragments[parts.first + i];
    stream.Seek(fragment.offset);
    // On a short read the output keeps its full size, so only the return value tells that its
    // content is incomplete.
    if (stream.Read(&out[at], fragment.length) != fragment.length) {
      stream.Clear();
      return false;
    }
    at += fragment.length;
  }
  return true;
}

}  // namespace zel
