// The one place that reads a file's pixel data: where its value lies, found while the
// header is read, and the bytes of that value as the series handlers, the writers and the
// image window receive them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "dicom/Problem.h"

namespace zel {

class DicomStream;
struct HeaderRecord;

// The top-level pixel data element of a file.
struct PixelDataLocation {
  bool found = false;
  // The walk over the value ended cleanly (an undefined-length value whose items are broken
  // leaves nothing to read).
  bool intact = false;
  uint32_t length = 0;  // as stored; kUndefinedLength for an encapsulated value
  uint64_t valueStart = 0;  // the position of the value's first byte
  uint64_t end = 0;     // the position after the value, which may lie past the end of the file

  // Offset of the first byte of the value; -1 without pixel data, for an undefined length
  // and for an offset beyond 32 bits.
  int32_t Offset() const;
};

// Fills all `capacity` bytes of `destination`: the last `bytes` bytes of the value (an
// 8-bit value padded to even length gives its first `bytes` bytes) as far as the file holds
// them, zeros after that.
void ReadPixelBytes(DicomStream& stream, const PixelDataLocation& location, char* destination, size_t capacity,
                    unsigned bytes);

// What a read of pixel values came to: every byte asked for, fewer (those the file lacks are
// zeros), or none, since the compressed pixel data did not decode; then Fault says why.
class PixelRead {
 public:
  // A read that gave its values: all of them (`whole`), or fewer.
  static PixelRead Values(bool whole) { return PixelRead(whole, std::nullopt); }
  // A read that gave nothing, as `text` says ("cannot decode its <syntax> pixel data: <reason>").
  static PixelRead Undecoded(std::string text) {
    return PixelRead(false, Problem{Problem::Kind::Error, std::string(), std::move(text)});
  }

  // Whether the values hold every byte asked for.
  bool Complete() const { return complete; }
  // Why the pixel data did not decode; none for a read that gave its values, whole or short.
  // An error whose text is the fragment that follows the file's name in the line the user
  // reads ("<path>: <text>"); `where` is left to the caller, which names the file.
  const std::optional<Problem>& Fault() const { return fault; }

 private:
  PixelRead(bool complete, std::optional<Problem> fault) : complete(complete), fault(std::move(fault)) {}

  bool complete;
  std::optional<Problem> fault;
};

// The pixel values of the file at `path`, whose header `record` describes: the last `bytes`
// bytes of the value, zeros where the file has none, and never more bytes than the file
// holds. Values keep only their stored bits (see KeepStoredBits). Complete when the value
// holds all `bytes` bytes inside the file; short too when the file cannot be opened. T is
// unsigned char, signed char, unsigned short or short.
// Compressed pixel data is decoded, and gives the first `bytes` bytes of its frame; when it
// does not decode, the read's fault says why. Colour frames read as unsigned char come as
// interleaved RGB (see ToInterleavedRgb).
template <typename T>
PixelRead ReadPixelData(const std::string& path, const HeaderRecord& record, std::vector<T>& data, unsigned bytes);

// Frame `frame` of a multi-frame file, whose frames lie one after another in the value from
// its start: `bytes` bytes from the frame's start, zeros where the file has none, with their
// stored bits. Complete when the file holds all of them. `stream` is the file, open, made
// ready for its data set (PrepareDataSet). Compressed frames are decoded, as ReadPixelData does.
template <typename T>
PixelRead ReadFramePixels(DicomStream& stream, const HeaderRecord& record, int frame, std::vector<T>& data,
                          unsigned bytes);

// What reading `bytes` bytes of frame `frame` (-1: the image of a single-frame file) would
// come to, as far as the header tells without reading the file again: short or undecoded,
// with the fault the read would give, where the read would fall short whatever the bytes are
// (a value too short or reaching past the end of the file, compressed data that no decoder
// here takes or whose frames the header cannot size); complete where only reading can tell
// (what a decoder makes of the bytes, a deflated data set, a file changed since).
PixelRead PixelDataMayHold(const HeaderRecord& record, int frame, unsigned bytes);

// Reads the slices of a series one after another: the image of a single-frame file (as
// ReadPixelData), or one frame of a multi-frame file, which stays open for its next frames.
class SliceReader {
 public:
  SliceReader();
  ~SliceReader();
  SliceReader(const SliceReader&) = delete;
  SliceReader& operator=(const SliceReader&) = delete;

  // `frame`: -1 for a single-frame file.
  template <typename T>
  PixelRead Read(const std::string& path, const HeaderRecord& record, int frame, std::vector<T>& data,
                 unsigned bytes);

 private:
  std::unique_ptr<DicomStream> open;
  std::string openPath;
};

// The first `count` values of the value, as many as the file holds, with their stored bits.
template <typename T>
std::vector<T> ReadLeadingPixels(const std::string& path, const HeaderRecord& record, uint64_t count);

// With BITS_STORED below BITS_ALLOCATED: each value shifted down by HIGH_BIT - BITS_STORED + 1
// and masked to BITS_STORED bits, the sign extended from the top stored bit for signed T.
// Bits above the stored ones (overlays) are dropped. Nothing changes for a description that
// does not fit T.
template <typename T>
void KeepStoredBits(std::vector<T>& values, int bitsAllocated, int bitsStored, int highBit);

// Sizes `data` for `bytes` bytes of a file of `fileSize` bytes, never larger than the file.
template <typename T>
void SizePixelBuffer(std::vector<T>& data, unsigned bytes, uint64_t fileSize) {
  static_assert(std::is_same<T, unsigned char>::value || std::is_same<T, signed char>::value ||
                    std::is_same<T, unsigned short>::value || std::is_same<T, short>::value,
                "pixel data is read as unsigned char, signed char, unsigned short or short");
  data.resize(static_cast<size_t>(std::min<uint64_t>(bytes, fileSize) / sizeof(T)));
}

}  // namespace zel
