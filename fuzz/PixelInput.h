// The input of the pixel decoding target, and the DICOM file it stands for. Either a whole
// file (the bytes have "DICM" after a 128-byte preamble: real compressed files mutate as
// they are), or a fixed header choosing the transfer syntax and the image's shape, then
// the compressed data: fragments, frames, and where the offset tables point. The test
// writer wraps that into a valid file, so that mutations reach the decoders rather than
// the reader's checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// The transfer syntaxes a built input can have: every compressed one of the reader's table
// (one without a decoder), deflated, and big endian.
const std::vector<std::string>& PixelSyntaxes();
// The photometric interpretations it can name; the last is none (the element left out).
const std::vector<std::string>& PixelPhotometrics();

struct PixelInput {
  enum Flag : uint8_t {
    kBasicOffsets = 1,     // the first item lists each frame's offset
    kExtendedOffsets = 2,  // EXTENDED_OFFSET_TABLE and its lengths
    kRawValue = 4,         // the body is the pixel data value itself (compressed), or the
                           // data set after the meta group (deflated, big endian)
    kOddFragments = 8,     // fragments keep their odd lengths (else padded with a zero)
  };

  uint8_t syntax = 0;  // index into PixelSyntaxes(), modulo its size
  uint16_t rows = 0;
  uint16_t columns = 0;
  uint8_t bitsAllocated = 0;
  uint8_t bitsStored = 0;
  uint8_t highBit = 0;
  uint8_t pixelRepresentation = 0;
  uint8_t samplesPerPixel = 0;
  uint8_t planarConfiguration = 0;
  uint8_t photometric = 0;  // index into a list of names (one of them none), modulo its size
  uint16_t frames = 0;      // NUMBER_OF_FRAMES; 0 leaves it out
  uint8_t flags = 0;
  int8_t skew = 0;  // added to the last offset of each table written
  // The fragments of each frame; with kRawValue, the body is the first fragment of the
  // first frame.
  std::vector<std::vector<std::string>> body;

  // As the fuzz target takes it.
  std::string Encode() const;
  // False for fewer bytes than the header.
  static bool Decode(const uint8_t* data, size_t size, PixelInput& out);
  // The file it stands for.
  std::string File() const;
};

// Whether the input is a whole file, to be read as it is.
bool IsWholeFile(const uint8_t* data, size_t size);

}  // namespace fuzz
