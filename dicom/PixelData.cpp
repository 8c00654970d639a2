#include "dicom/PixelData.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "dicom/ColourSamples.h"
#include "dicom/DataSetBytes.h"
#include "dicom/DicomElement.h"
#include "dicom/DicomStream.h"
#include "dicom/HeaderRecord.h"

namespace zel {
namespace {

// Colour frames as interleaved RGB (see ToInterleavedRgb); other values as they are.
template <typename T>
void ArrangeSamples(const HeaderRecord& record, bool decoded, std::vector<T>& data) {
  if constexpr (std::is_same<T, unsigned char>::value) ToInterleavedRgb(record, decoded, data.data(), data.size());
}

// No MR frame is larger; a header that declares more is not decoded.
const uint64_t kLargestFrame = uint64_t(1) << 30;

// Frame `frame` (0 the first) of the record's compressed pixel data not decoded, for `reason`.
PixelRead Undecoded(const HeaderRecord& record, int frame, const std::string& reason) {
  const std::string which = record.IsMultiFrame() ? "frame " + std::to_string(frame + 1) + ": " : std::string();
  return PixelRead::Undecoded(std::string("cannot decode its ") + record.syntax->name + " pixel data: " + which +
                              reason);
}

// Why no decoder can give a frame of the record's compressed pixel data, whatever its bytes;
// none when one may.
DecodeFault UndecodableFrame(const HeaderRecord& record) {
  if (!record.syntax->decoder) return "no decoder here reads this transfer syntax";
  if (!record.encapsulated.fault.empty()) return record.encapsulated.fault;
  const uint64_t frameBytes = record.Shape().Bytes();
  if (frameBytes == 0) return "the header declares no image a decoder can give";
  if (frameBytes > kLargestFrame) return "the header declares a frame of " + std::to_string(frameBytes) + " bytes";
  return std::nullopt;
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
PixelRead DecodeFrame(DicomStream& stream, const HeaderRecord& record, int frame, std::vector<T>& data,
                      unsigned bytes) {
  data.clear();
  const EncapsulatedPixels& pixels = record.encapsulated;
  if (const DecodeFault reason = UndecodableFrame(record)) return Undecoded(record, frame, *reason);
  const FrameShape shape = record.Shape();
  const uint64_t frameBytes = shape.Bytes();
  std::string compressed;
  if (!ReadFrameStream(stream, pixels, frame, compressed))
    return Undecoded(record, frame, "the file no longer holds the frame's fragments");
  const PixelDecoder& decoder = record.syntax->decoder();
  if (const DecodeFault reason = decoder.Check(shape, compressed)) return Undecoded(record, frame, *reason);
  // The frame is decoded straight into `data`, rounded up to whole samples, then cut to the
  // bytes asked for.
  data.resize(static_cast<size_t>((frameBytes + sizeof(T) - 1) / sizeof(T)));
  if (const DecodeFault reason = decoder.Decode(shape, compressed, reinterpret_cast<char*>(data.data()))) {
    data.clear();
    return Undecoded(record, frame, *reason);
  }
  ArrangeSamples(record, true, data);
  data.resize(static_cast<size_t>(std::min<uint64_t>(bytes, frameBytes) / sizeof(T)));
  KeepStoredBits(data, record.bitsAllocated, record.bitsStored, record.highBit);
  return PixelRead::Values(bytes <= frameBytes);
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
PixelRead ReadPixelData(const std::string& path, const HeaderRecord& record, std::vector<T>& data, unsigned bytes) {
  DicomStream stream(path);
  if (!stream.IsOpen()) return PixelRead::Values(false);
  if (record.encapsulated.present) return DecodeFrame(stream, record, 0, data, bytes);
  PrepareDataSet(stream, *record.syntax, record.dataSetStart);
  SizePixelBuffer(data, bytes, stream.Size());
  const PixelDataLocation& location = record.pixelData;
  ReadPixelBytes(stream, location, reinterpret_cast<char*>(data.data()), data.size() * sizeof(T), bytes);
  ArrangeSamples(record, false, data);
  KeepStoredBits(data, record.bitsAllocated, record.bitsStored, record.highBit);
  return PixelRead::Values(ValueHolds(location, bytes, stream.Size()));
}

template <typename T>
PixelRead ReadFramePixels(DicomStream& stream, const HeaderRecord& record, int frame, std::vector<T>& data,
                          unsigned bytes) {
  if (record.encapsulated.present) return DecodeFrame(stream, record, frame, data, bytes);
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
  ArrangeSamples(record, false, data);
  KeepStoredBits(data, record.bitsAllocated, record.bitsStored, record.highBit);
  return PixelRead::Values(FrameHolds(record, frame, bytes, stream.Size()) && got == bytes);
}

PixelRead PixelDataMayHold(const HeaderRecord& record, int frame, unsigned bytes) {
  if (record.encapsulated.present) {
    if (const DecodeFault reason = UndecodableFrame(record)) return Undecoded(record, std::max(frame, 0), *reason);
    return PixelRead::Values(bytes <= record.Shape().Bytes());
  }
  // A deflated data set is read in memory, whose size only inflating it tells.
  if (record.syntax->deflated) return PixelRead::Values(true);
  return PixelRead::Values(frame < 0 ? ValueHolds(record.pixelData, bytes, record.fileSize)
                                     : FrameHolds(record, frame, bytes, record.fileSize));
}

SliceReader::SliceReader() = default;
SliceReader::~SliceReader() = default;

template <typename T>
PixelRead SliceReader::Read(const std::string& path, const HeaderRecord& record, int frame, std::vector<T>& data,
                            unsigned bytes) {
  if (frame < 0) return ReadPixelData(path, record, data, bytes);
  if (!open || openPath != path) {
    open = std::make_unique<DicomStream>(path);
    openPath = path;
    if (!record.encapsulated.present) PrepareDataSet(*open, *record.syntax, record.dataSetStart);
  }
  if (!open->IsOpen()) {
    data.clear();
    return PixelRead::Values(false);
  }
  return ReadFramePixels(*open, record, frame, data, bytes);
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

#define TESSARY_PIXEL_TYPE(T)                                                                   \
  template void KeepStoredBits(std::vector<T>&, int, int, int);                                    \
  template PixelRead ReadPixelData(const std::string&, const HeaderRecord&, std::vector<T>&, unsigned); \
  template std::vector<T> ReadLeadingPixels(const std::string&, const HeaderRecord&, uint64_t);          \
  template PixelRead ReadFramePixels(DicomStream&, const HeaderRecord&, int, std::vector<T>&, unsigned); \
  template PixelRead SliceReader::Read(const std::string&, const HeaderRecord&, int, std::vector<T>&, unsigned);
TESSARY_PIXEL_TYPE(unsigned char)
TESSARY_PIXEL_TYPE(signed char)
TESSARY_PIXEL_TYPE(unsigned short)
TESSARY_PIXEL_TYPE(short)
#undef TESSARY_PIXEL_TYPE

}  // namespace zel
