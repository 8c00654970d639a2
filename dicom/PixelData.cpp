#include "dicom/PixelData.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "dicom/DataSetBytes.h"
#include "dicom/DicomElement.h"
#include "dicom/DicomStream.h"
#include "dicom/HeaderRecord.h"

namespace zel {
namespace {

// No MR frame is larger; a header that declares more is not decoded.
const uint64_t kLargestFrame = uint64_t(1) << 30;

std::string DecodeFault(const HeaderRecord& record, int frame, const std::string& reason) {
  const std::string which = record.IsMultiFrame() ? "frame " + std::to_string(frame + 1) + ": " : std::string();
  return std::string("cannot decode its ") + record.syntax->name + " pixel data: " + which + reason;
}

// Why no decoder can give a frame of the record's compressed pixel data, whatever its bytes;
// empty when one may.
std::string UndecodableFrame(const HeaderRecord& record) {
  if (!record.syntax->decoder) return "no decoder here reads this transfer syntax";
  if (!record.encapsulated.fault.empty()) return record.encapsulated.fault;
  const uint64_t frameBytes = record.Shape().Bytes();
  if (frameBytes == 0) return "the header declares no image a decoder can give";
  if (frameBytes > kLargestFrame) return "the header declares a frame of " + std::to_string(frameBytes) + " bytes";
  return std::string();
}

// Whether a file of `size` bytes holds the last `bytes` bytes of the value.
bool ValueHolds(const PixelDataLocation& location, unsigned bytes, uint64_t size) {
  return location.found && location.intact && location.length != kUndefinedLength && location.length >= bytes &&
         location.end <= size;
}

// Whether `bytes` bytes of frame `frame` lie inside the value, whose frames follow one
// another from its start; `start` is where the frame starts then.
bool FrameInValue(const HeaderRecord& record, int frame, unsigned bytes, uint64_t& start) {
  const PixelDataLocation& location = record.pixelData;
  if (!location.found || !location.intact || location.length == kUndefinedLength || frame < 0) return false;
  start = location.end - location.length + uint64_t(frame) * record.FrameBytes();
  return start + bytes <= location.end;
}

// Whether a file of `size` bytes holds `bytes` bytes of frame `frame` from its start.
bool FrameHolds(const HeaderRecord& record, int frame, unsigned bytes, uint64_t size) {
  uint64_t start = 0;
  return FrameInValue(record, frame, bytes, start) && record.pixelData.end <= size;
}

// Decodes frame `frame` (0 for a single-frame file) of compressed pixel data into the first
// `bytes` bytes of `data`. The frame's declared size bounds what is allocated, and only a stream
// whose own header agrees with it is given that much.
template <typename T>
bool DecodeFrame(DicomStream& stream, const HeaderRecord& record, int frame, std::vector<T>& data, unsigned bytes,
                 std::string* problem) {
  data.clear();
  auto fail = [&](const std::string& reason) {
    if (problem) *problem = DecodeFault(record, frame, reason);
    return false;
  };
  const EncapsulatedPixels& pixels = record.encapsulated;
  std::string reason = UndecodableFrame(record);
  if (!reason.empty()) return fail(reason);
  const FrameShape shape = record.Shape();
  const uint64_t frameBytes = shape.Bytes();
  std::string compressed;
  if (!ReadFrameStream(stream, pixels, frame, compressed)) return fail("the file no longer holds the frame's fragments");
  const PixelDecoder& decoder = record.syntax->decoder();
  reason = decoder.Check(shape, compressed);
  if (!reason.empty()) return fail(reason);
  // The frame is decoded straight into `data`, rounded up to whole samples, then cut to the
  // bytes asked for.
  data.resize(static_cast<size_t>((frameBytes + sizeof(T) - 1) / sizeof(T)));
  reason = decoder.Decode(shape, compressed, reinterpret_cast<char*>(data.data()));
  if (!reason.empty()) {
    data.clear();
    return fail(reason);
  }
  data.resize(static_cast<size_t>(std::min<uint64_t>(bytes, frameBytes) / sizeof(T)));
  KeepStoredBits(data, record.bitsAllocated, record.bitsStored, record.highBit);
  return bytes <= frameBytes;
}

}  // namespace

int32_t PixelDataLocation::Offset() const {
  if (!found || length == kUndefinedLength) return -1;
  const uint64_t offset = end - length;
  return offset > uint64_t(INT32_MAX) ? -1 : static_cast<int32_t>(offset);
}

void ReadPixelBytes(DicomStream& stream, const PixelDataLocation& location, char* destination, size_t capacity,
                    unsigned bytes) {
  size_t got = 0;
  if (location.found && location.intact && stream.IsOpen()) {
    // An odd number of 8-bit pixels is padded to even length with one byte at the end.
    const bool padded = bytes % 2 == 1 && uint64_t(location.length) == uint64_t(bytes) + 1;
    const uint64_t back = padded ? location.length : bytes;
    if (back <= location.end) {
      stream.Clear();
      stream.Seek(location.end - back);
      got = stream.Read(destination, std::min<size_t>(capacity, bytes));
    }
  }
  if (got < capacity) std::memset(destination + got, 0, capacity - got);
}

template <typename T>
void KeepStoredBits(std::vector<T>& values, int bitsAllocated, int bitsStored, int highBit) {
  const int bits = static_cast<int>(8 * sizeof(T));
  if (highBit < 0) highBit = bitsStored - 1;
  const int shift = highBit - bitsStored + 1;
  if (bitsStored <= 0 || bitsStored >= bitsAllocated || bitsStored >= bits || shift < 0 ||
      shift + bitsStored > bits)
    return;
  using Unsigned = std::make_unsigned_t<T>;
  const unsigned mask = (1u << bitsStored) - 1;
  const unsigned sign = 1u << (bitsStored - 1);
  for (T& value : values) {
    unsigned stored = (static_cast<unsigned>(static_cast<Unsigned>(value)) >> shift) & mask;
    if (std::is_signed<T>::value && (stored & sign)) stored |= ~mask;
    value = static_cast<T>(static_cast<Unsigned>(stored));
  }
}

template <typename T>
bool ReadPixelData(const std::string& path, const HeaderRecord& record, std::vector<T>& data, unsigned bytes,
                   std::string* problem) {
  DicomStream stream(path);
  if (!stream.IsOpen()) return false;
  if (record.encapsulated.present) return DecodeFrame(stream, record, 0, data, bytes, problem);
  PrepareDataSet(stream, *record.syntax, record.dataSetStart);
  SizePixelBuffer(data, bytes, stream.Size());
  const PixelDataLocation& location = record.pixelData;
  ReadPixelBytes(stream, location, reinterpret_cast<char*>(data.data()), data.size() * sizeof(T), bytes);
  KeepStoredBits(data, record.bitsAllocated, record.bitsStored, record.highBit);
  return ValueHolds(location, bytes, stream.Size());
}

template <typename T>
bool ReadFramePixels(DicomStream& stream, const HeaderRecord& record, int frame, std::vector<T>& data, unsigned bytes,
                     std::string* problem) {
  if (record.encapsulated.present) return DecodeFrame(stream, record, frame, data, bytes, problem);
  SizePixelBuffer(data, bytes, stream.Size());
  uint64_t start = 0;
  size_t got = 0;
  if (FrameInValue(record, frame, bytes, start) && stream.IsOpen()) {
    stream.Clear();
    stream.Seek(start);
    got = stream.Read(data.data(), data.size() * sizeof(T));
  }
  // An empty buffer has no address to fill.
  const size_t capacity = data.size() * sizeof(T);
  if (got < capacity) std::memset(reinterpret_cast<char*>(data.data()) + got, 0, capacity - got);
  KeepStoredBits(data, record.bitsAllocated, record.bitsStored, record.highBit);
  return FrameHolds(record, frame, bytes, stream.Size()) && got == bytes;
}

bool PixelDataMayHold(const HeaderRecord& record, int frame, unsigned bytes, std::string* problem) {
  if (record.encapsulated.present) {
    const std::string reason = UndecodableFrame(record);
    if (!reason.empty() && problem) *problem = DecodeFault(record, std::max(frame, 0), reason);
    return reason.empty() && bytes <= record.Shape().Bytes();
  }
  // A deflated data set is read in memory, whose size only inflating it tells.
  if (record.syntax->deflated) return true;
  return frame < 0 ? ValueHolds(record.pixelData, bytes, record.fileSize) : FrameHolds(record, frame, bytes, record.fileSize);
}

SliceReader::SliceReader() = default;
SliceReader::~SliceReader() = default;

template <typename T>
bool SliceReader::Read(const std::string& path, const HeaderRecord& record, int frame, std::vector<T>& data,
                       unsigned bytes, std::string* problem) {
  if (frame < 0) return ReadPixelData(path, record, data, bytes, problem);
  if (!open || openPath != path) {
    open = std::make_unique<DicomStream>(path);
    openPath = path;
    if (!record.encapsulated.present) PrepareDataSet(*open, *record.syntax, record.dataSetStart);
  }
  if (!open->IsOpen()) {
    data.clear();
    return false;
  }
  return ReadFramePixels(*open, record, frame, data, bytes, problem);
}

template <typename T>
std::vector<T> ReadLeadingPixels(const std::string& path, const HeaderRecord& record, uint64_t count) {
  std::vector<T> values;
  const int32_t offset = record.pixelData.Offset();
  DicomStream stream(path);
  if (offset < 0 || !stream.IsOpen()) return values;
  PrepareDataSet(stream, *record.syntax, record.dataSetStart);
  values.resize(static_cast<size_t>(std::min<uint64_t>(count, stream.Size() / sizeof(T))));
  stream.Seek(static_cast<uint64_t>(offset));
  values.resize(stream.Read(values.data(), values.size() * sizeof(T)) / sizeof(T));
  KeepStoredBits(values, record.bitsAllocated, record.bitsStored, record.highBit);
  return values;
}

#define TESSARY_PIXEL_TYPE(T)                                                                        \
  template void KeepStoredBits(std::vector<T>&, int, int, int);                                         \
  template bool ReadPixelData(const std::string&, const HeaderRecord&, std::vector<T>&, unsigned, std::string*); \
  template std::vector<T> ReadLeadingPixels(const std::string&, const HeaderRecord&, uint64_t);               \
  template bool ReadFramePixels(DicomStream&, const HeaderRecord&, int, std::vector<T>&, unsigned, std::string*); \
  template bool SliceReader::Read(const std::string&, const HeaderRecord&, int, std::vector<T>&, unsigned,        \
                                  std::string*);
TESSARY_PIXEL_TYPE(unsigned char)
TESSARY_PIXEL_TYPE(signed char)
TESSARY_PIXEL_TYPE(unsigned short)
TESSARY_PIXEL_TYPE(short)
#undef TESSARY_PIXEL_TYPE

}  // namespace zel
