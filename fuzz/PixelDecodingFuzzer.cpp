// The decoding of pixel data: a compressed, deflated or big-endian file (see PixelInput) read
// with DicomFile and ReadHeaderRecord, then every frame through SliceReader in the sample
// type the header gives, as the series handlers read them, and the first through
// ReadPixelData, as the image window does. A frame read whole must fill the size asked for,
// and a frame that does not decode must say why in the reader's words. Compressed frames over
// 4 MiB are left out (see kLargestFrameRead).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "PixelInput.h"
#include "dicom/DicomFile.h"
#include "dicom/HeaderRecord.h"
#include "dicom/PixelData.h"

namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

void CheckRead(const zel::PixelRead& read, size_t got, unsigned bytes) {
  Check(!read.Complete() || got == bytes, "a frame read whole holds the bytes asked for");
  Check(!read.Fault() || read.Fault()->text.rfind("cannot decode its ", 0) == 0, "a decoding fault names the syntax");
}

// Compressed frames larger than this are not read: a stream that agrees with such a header is
// a real image of that size, and decoding it needs that memory and time whatever it holds.
const uint64_t kLargestFrameRead = uint64_t(4) << 20;

template <typename T>
void ReadFrames(const std::string& path, const zel::HeaderRecord& record) {
  if (record.encapsulated.present && record.Shape().Bytes() > kLargestFrameRead) return;
  const size_t values = record.rows > 0 && record.columns > 0 ? size_t(record.rows) * size_t(record.columns) : 0;
  const unsigned bytes = static_cast<unsigned>(values * sizeof(T));
  zel::SliceReader reader;
  const int frames = record.IsMultiFrame() ? static_cast<int>(record.frames.size()) : 1;
  for (int frame = 0; frame < frames; ++frame) {
    std::vector<T> data;
    const zel::PixelRead read = reader.Read(path, record, record.IsMultiFrame() ? frame : -1, data, bytes);
    CheckRead(read, data.size() * sizeof(T), bytes);
  }
  if (record.IsMultiFrame()) {
    std::vector<T> data;
    const zel::PixelRead read = zel::ReadPixelData(path, record, data, bytes);
    CheckRead(read, data.size() * sizeof(T), bytes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InitOnce();
  const std::string path = (fuzz::ScratchDir() / "pixels.dcm").string();
  if (fuzz::IsWholeFile(data, size)) {
    fuzz::WriteBytes(path, data, size);
  } else {
    fuzz::PixelInput input;
    if (!fuzz::PixelInput::Decode(data, size, input)) return 0;
    const std::string bytes = input.File();
    fuzz::WriteBytes(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }

  zel::DicomFile file(path);
  if (file.HasError()) return 0;
  const zel::HeaderRecord record = zel::ReadHeaderRecord(file);
  if (record.bitsAllocated <= 8) {
    if (record.pixelRepresentation == 1) {
      ReadFrames<signed char>(path, record);
    } else {
      ReadFrames<unsigned char>(path, record);
    }
  } else if (record.pixelRepresentation == 1) {
    ReadFrames<short>(path, record);
  } else {
    ReadFrames<unsigned short>(path, record);
  }
  return 0;
}
