/*
 * Converts between the compact bytes a fuzzer mutates and the DICOM file they stand for. Encode
 * and Decode are two halves of one format, a fixed header followed by a body cut up by separator
 * strings, and must change together. File turns the decoded fields into a file with the test
 * writer; for compressed syntaxes EncapsulatedValue first builds the item sequence, and for native
 * ones the body's pieces simply run together.
 */
#include "PixelInput.h"

#include <cstring>

#include "DicomWriter.h"
#include "dicom/TransferSyntax.h"

namespace fuzz {
namespace {

// One byte of syntax, two each for rows and columns, seven single bytes from bitsAllocated to
// photometric, two for frames, one each for flags and skew: 1 + 4 + 7 + 2 + 2 = 16.
const size_t kHeaderSize = 16;
// Separators are not escaped: a stream that happens to contain one comes back from Decode in more
// pieces than Encode was given.
const std::string kFragmentBreak = "\x01TESSARY-FRAGMENT\x01";
const std::string kFrameBreak = "\x01TESSARY-FRAME\x01";

// n separators give n + 1 parts, empty ones included. Even empty text gives one part, so a decoded
// body has a first fragment in its first frame, which the raw paths take without checking.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t next; (next = text.find(separator, start)) != std::string::npos; start = next + separator.size())
    parts.push_back(text.substr(start, next - start));
  parts.push_back(text.substr(start));
  return parts;
}

// Least significant byte first: 0x0102 is written as 02 01 and six zeros.
void PutU64(std::string& out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Writes tag, 32-bit length and value, without padding; an odd length is the caller's decision.
void PutItem(std::string& out, uint16_t element, const std::string& value) {
  testdicom::PutU16(out, 0xFFFE);
  testdicom::PutU16(out, element);
  testdicom::PutU32(out, static_cast<uint32_t>(value.size()));
  out += value;
}

// The encapsulated pixel data value and, with kExtendedOffsets, the offset table elements.
std::string EncapsulatedValue(const PixelInput& input, testdicom::DataSet& dataSet) {
  if (input.flags & PixelInput::kRawValue) return input.body.front().front();
  std::string items;
  std::vector<uint64_t> offsets, lengths;
  for (const std::vector<std::string>& frame : input.body) {
    // Offsets count from the first fragment's item, not from the offset table before it. If the
    // first frame is one 10-byte fragment, the second starts at 8 + 10 = 18, the 8 being the
    // item's tag and length.
    offsets.push_back(items.size());
    uint64_t length = 0;
    // Taken by copy, so that padding does not alter the input's own body.
    for (std::string fragment : frame) {
      if (fragment.size() % 2 && !(input.flags & PixelInput::kOddFragments)) fragment.push_back('\0');
      PutItem(items, 0xE000, fragment);
      // Counts the padding byte but not the 8-byte item headers, unlike the offsets.
      length += fragment.size();
    }
    lengths.push_back(length);
  }
  // Widened with its sign, then added modulo 2^64: a skew of -1 turns 18 into 17, and a lone
  // frame's 0 into the largest value. Both tables are built from offsets, so both carry it. The
  // body must have at least one frame.
  offsets.back() += static_cast<uint64_t>(static_cast<int64_t>(input.skew));
  std::string table;
  if (input.flags & PixelInput::kBasicOffsets)
    for (uint64_t offset : offsets) testdicom::PutU32(table, static_cast<uint32_t>(offset));
  if (input.flags & PixelInput::kExtendedOffsets) {
    std::string extended, extendedLengths;
    for (uint64_t offset : offsets) PutU64(extended, offset);
    for (uint64_t length : lengths) PutU64(extendedLengths, length);
    dataSet.Raw(0x7FE0, 0x0001, "OV", extended).Raw(0x7FE0, 0x0002, "OV", extendedLengths);
  }
  std::string value;
  // Written even when the table is empty: the first item of an encapsulated value is the offset
  // table, so without it the first fragment would be taken for one.
  PutItem(value, 0xE000, table);
  value += items;
  PutItem(value, 0xE0DD, "");
  return value;
}

}  // namespace

// Inputs store an index into this list, so reordering or resizing it changes what existing inputs
// mean. With 12 entries, a syntax byte of 13 picks entry 1. File dereferences the reader's table
// entry for the chosen UID, so each one listed must be known there.
const std::vector<std::string>& PixelSyntaxes() {
  static const std::vector<std::string> uids = {
      "1.2.840.10008.1.2.4.50", "1.2.840.10008.1.2.4.51", "1.2.840.10008.1.2.4.57", "1.2.840.10008.1.2.4.70",
      "1.2.840.10008.1.2.4.80", "1.2.840.10008.1.2.4.81", "1.2.840.10008.1.2.4.90", "1.2.840.10008.1.2.4.91",
      "1.2.840.10008.1.2.5",    "1.2.840.10008.1.2.4.201", "1.2.840.10008.1.2.1.99", "1.2.840.10008.1.2.2"};
  return uids;
}

const std::vector<std::string>& PixelPhotometrics() {
  static const std::vector<std::string> names = {"MONOCHROME2", "MONOCHROME1", "RGB",           "YBR_FULL",
                                                 "YBR_FULL_422", "YBR_RCT",    "YBR_ICT",       "YBR_PARTIAL_420",
                                                 "PALETTE COLOR", ""};
  return names;
}

// The size test comes first because memcmp reads bytes 128 to 131.
bool IsWholeFile(const uint8_t* data, size_t size) { return size >= 132 && std::memcmp(data + 128, "DICM", 4) == 0; }

std::string PixelInput::Encode() const {
  std::string out;
  out.push_back(static_cast<char>(syntax));
  testdicom::PutU16(out, rows);
  testdicom::PutU16(out, columns);
  for (uint8_t byte : {bitsAllocated, bitsStored, highBit, pixelRepresentation, samplesPerPixel, planarConfiguration,
                       photometric})
    out.push_back(static_cast<char>(byte));
  testdicom::PutU16(out, frames);
  out.push_back(static_cast<char>(flags));
  out.push_back(static_cast<char>(skew));
  for (size_t i = 0; i < body.size(); ++i) {
    if (i) out += kFrameBreak;
    for (size_t k = 0; k < body[i].size(); ++k) out += (k ? kFragmentBreak : "") + body[i][k];
  }
  return out;
}

bool PixelInput::Decode(const uint8_t* data, size_t size, PixelInput& out) {
  // A short input returns before out is touched.
  if (size < kHeaderSize) return false;
  auto u16 = [&](size_t at) { return static_cast<uint16_t>(data[at] | (data[at + 1] << 8)); };
  out.syntax = data[0];
  out.rows = u16(1);
  out.columns = u16(3);
  out.bitsAllocated = data[5];
  out.bitsStored = data[6];
  out.highBit = data[7];
  out.pixelRepresentation = data[8];
  out.samplesPerPixel = data[9];
  out.planarConfiguration = data[10];
  out.photometric = data[11];
  out.frames = u16(12);
  out.flags = data[14];
  out.skew = static_cast<int8_t>(data[15]);
  const std::string rest(reinterpret_cast<const char*>(data) + kHeaderSize, size - kHeaderSize);
  out.body.clear();
  // A raw body stays in one piece, even if it contains separator strings.
  if (out.flags & kRawValue) {
    out.body.push_back({rest});
    return true;
  }
  for (const std::string& frame : Split(rest, kFrameBreak)) out.body.push_back(Split(frame, kFragmentBreak));
  return true;
}

std::string PixelInput::File() const {
  const std::string& uid = PixelSyntaxes()[syntax % PixelSyntaxes().size()];
  const zel::TransferSyntax& known = *zel::FindTransferSyntax(uid);
  testdicom::DataSet dataSet = testdicom::MakeMrImage({});
  dataSet.U16(0x0028, 0x0002, {samplesPerPixel})
      .U16(0x0028, 0x0006, {planarConfiguration})
      .U16(0x0028, 0x0010, {rows})
      .U16(0x0028, 0x0011, {columns})
      .U16(0x0028, 0x0100, {bitsAllocated})
      .U16(0x0028, 0x0101, {bitsStored})
      .U16(0x0028, 0x0102, {highBit})
      .U16(0x0028, 0x0103, {pixelRepresentation});
  const std::string& name = PixelPhotometrics()[photometric % PixelPhotometrics().size()];
  if (!name.empty()) {
    dataSet.Text(0x0028, 0x0004, "CS", name);
  } else {
    // The empty name means no such element, so one set by MakeMrImage has to go as well.
    dataSet.Remove(0x0028, 0x0004);
  }
  if (frames > 0) dataSet.Text(0x0028, 0x0008, "IS", std::to_string(frames));

  testdicom::FileOptions options;
  options.transferSyntax = uid;
  if (known.encapsulated) {
    // Called before the pixel data is added because it may also put the extended offset tables
    // into dataSet.
    const std::string value = EncapsulatedValue(*this, dataSet);
    dataSet.Undefined(0x7FE0, 0x0010, "OB", value);
    return testdicom::EncodeFile(dataSet, options);
  }
  // An empty data set encodes to what comes before the data set proper; the body follows as
  // stored. The shape fields play no part here.
  if (flags & kRawValue) return testdicom::EncodeFile(testdicom::DataSet(), options) + body.front().front();
  std::string pixels;
  // Native pixels have no items, so the frame and fragment breaks vanish, and the offset flags and
  // skew have no effect.
  for (const std::vector<std::string>& frame : body)
    for (const std::string& fragment : frame) pixels += fragment;
  if (pixels.size() % 2) pixels.push_back('\0');
  dataSet.Raw(0x7FE0, 0x0010, bitsAllocated > 8 ? "OW" : "OB", pixels);
  options.syntax = known.bigEndian ? testdicom::Syntax::ExplicitBig : testdicom::Syntax::ExplicitLittle;
  options.deflate = known.deflated;
  return testdicom::EncodeFile(dataSet, options);
}

}  // namespace fuzz
