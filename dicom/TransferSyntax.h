// Every transfer syntax the reader knows, in one table: how its data set is stored and which
// decoder gives its pixels. A syntax that is not in the table is not read at all.
#pragma once

#include <string>

namespace zel {

class PixelDecoder;

struct TransferSyntax {
  const char* uid;
  const char* name;
  bool explicitVr;
  bool bigEndian;
  bool deflated;      // the data set after the meta group is a raw deflate stream
  bool encapsulated;  // the pixel data is a sequence of compressed fragments
  // Lossy unless LOSSY_IMAGE_COMPRESSION says "00"; a syntax that may hold either is
  // lossless unless the element says "01".
  bool lossy;
  // The decoder of its pixels; null for native pixel data, and for a compressed syntax no
  // decoder here serves.
  const PixelDecoder& (*decoder)();

  // Little endian, native pixels, not deflated: the syntaxes whose files are read as they are.
  bool IsPlain() const { return !bigEndian && !deflated && !encapsulated; }
  // The pixel values lie in the file byte for byte where the data set places them (in the
  // file's byte order), so that an offset into the file reaches them.
  bool KeepsPixelsInPlace() const { return !deflated && !encapsulated; }
};

// The entry of `uid` (a NUL or trailing space ends it); nullptr for a syntax nobody knows.
const TransferSyntax* FindTransferSyntax(const std::string& uid);
// Explicit VR little endian, which the meta group and most files use.
const TransferSyntax& ExplicitLittleEndian();

}  // namespace zel
