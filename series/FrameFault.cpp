#include "series/FrameFault.h"

#include <algorithm>

#include "dicom/DicomElement.h"
#include "series/SeriesFiles.h"

namespace zel {
namespace {

// The frames must fill the value: fewer bytes lose frames, a whole frame more means a wrong
// count; less than a frame more is padding.
bool FramesFit(const HeaderRecord& record, int frames, uint64_t length) {
  const uint64_t frameBytes = record.FrameBytes();
  const uint64_t needed = uint64_t(frames) * frameBytes;
  return frameBytes > 0 && needed <= length && length - needed < frameBytes;
}

}  // namespace

std::optional<Problem> FindFrameFault(const SeriesFiles& files) {
  for (const auto& entry : files.files) {
    const HeaderRecord* record = files.GetRecord(entry.first);
    if (!record || !record->IsMultiFrame()) continue;
    // The path as far as a NUL byte, as the C string it was always shown as.
    const std::string path = entry.first.c_str();
    auto refusal = [&](const std::string& why) { return Problem{Problem::Kind::Refusal, path, path + ": " + why}; };
    const int frames = std::max(record->numberOfFrames, 1);
    if (record->encapsulated.present && !record->encapsulated.fault.empty()) return refusal(record->encapsulated.fault);
    const PixelDataLocation& pixels = record->pixelData;
    const uint64_t length = pixels.found && pixels.length != kUndefinedLength ? pixels.length : 0;
    const bool fit = record->encapsulated.present ? record->encapsulated.frames.size() == static_cast<size_t>(frames)
                                                  : FramesFit(*record, frames, length);
    if (!fit || record->frames.size() != static_cast<size_t>(frames))
      return refusal(std::to_string(frames) + " frames do not fit the pixel data (" + std::to_string(length) +
                     " bytes)");
    if (record->perFrameItems >= 0 && record->perFrameItems != frames)
      return refusal(std::to_string(record->perFrameItems) + " per-frame items for " + std::to_string(frames) +
                     " frames");
  }
  return std::nullopt;
}

}  // namespace zel
