/*
 * Decides whether a multi-frame file can be shown and reads its frames one at a time as grey
 * pictures. Read picks the value type, ReadAs fetches the values, and BytesInFile limits them to
 * what the file holds. Shows should have accepted a record before an object is made from it, since
 * the later arithmetic takes a valid pixel data offset and at least one frame for granted.
 */
#include "gui/FrameImages.h"

#include <algorithm>
#include <vector>

namespace zel {

bool FrameImages::Shows(const HeaderRecord& record) {
  if (record.IsMultiFrame() && !record.syntax->KeepsPixelsInPlace()) return record.FrameBytes() > 0;
  const int32_t offset = record.pixelData.Offset();
  const uint64_t frameBytes = record.FrameBytes();
  return record.IsMultiFrame() && offset >= 0 && record.pixelData.intact && frameBytes > 0 &&
         frameBytes <= record.pixelData.length && uint64_t(offset) + frameBytes <= record.fileSize;
}

FrameImages::FrameImages(const std::string& path, const HeaderRecord& record)
    : path(path), record(record), pixelType(PixelType(record)) {
  this->record.ForgetTexts();
}

bool FrameImages::Complete() const {
  if (!record.syntax->KeepsPixelsInPlace()) return record.encapsulated.fault.empty();
  const uint64_t frameBytes = record.FrameBytes();
  // Frames lie back to back, so when the last one is whole the earlier ones are too.
  return BytesInFile(Count() - 1, frameBytes) == frameBytes;
}

GreyPicture FrameImages::Read(int frame) {
  return WithPixelType(pixelType, [&](auto zero) { return ReadAs<decltype(zero)>(frame); });
}

template <typename T>
GreyPicture FrameImages::ReadAs(int frame) {
  // As many values as the picture has pixels, from the frame's start.
  const uint64_t bytes = uint64_t(record.rows) * uint64_t(record.columns) * sizeof(T);
  std::vector<T> values;
  reader.Read(path, record, frame, values, static_cast<unsigned>(bytes));
  // Drops values past the end of the file, including one cut in half: 101 bytes of 16-bit data
  // leave 50 values.
  values.resize(std::min<uint64_t>(values.size(), BytesInFile(frame, bytes) / sizeof(T)));
  return MakeGreyPicture(values, record.columns, record.rows);
}

uint64_t FrameImages::BytesInFile(int frame, uint64_t bytes) const {
  // Decoded frames are whole, or not there at all.
  if (!record.syntax->KeepsPixelsInPlace()) return bytes;
  const uint64_t start = uint64_t(record.pixelData.Offset()) + uint64_t(frame) * record.FrameBytes();
  // With a file of 1000 bytes, a 400-byte frame starting at 800 has 200 left. The comparison keeps
  // the unsigned subtraction from wrapping.
  return start < record.fileSize ? std::min(bytes, record.fileSize - start) : 0;
}

}  // namespace zel
