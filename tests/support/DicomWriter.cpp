/*
 * Builds DICOM files in memory for tests and writes them to disk. A DataSet holds its elements in
 * ascending tag order with binary values in little-endian form; header layout and byte order are
 * settled only when it is encoded, so one data set can be written in several transfer syntaxes.
 * EncodeFile puts the preamble and meta group before the encoded data set, and WriteFile stores
 * the result. The typed setters copy values straight from memory, which presumes a little-endian
 * host. CSA headers and mosaics are built separately, as bytes and samples to be put into a data
 * set.
 */
#include "DicomWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <zlib.h>

namespace testdicom {

void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

namespace {

// Copies the values as they lie in memory: on a little-endian host the 16-bit value 513 becomes
// the bytes 01 02.
template <typename T>
std::string Bytes(const std::vector<T>& values) {
  std::string out(values.size() * sizeof(T), '\0');
  if (!values.empty()) std::memcpy(&out[0], values.data(), out.size());
  return out;
}

// In explicit encoding these VRs take a 12-byte header with a 32-bit length; the others have 8
// bytes and a 16-bit length.
bool LongLengthVr(const std::string& vr) {
  for (const char* longVr : {"OB", "OW", "SQ", "UN", "OD", "OF", "OL", "OV", "SV", "UC", "UR", "UT", "UV"}) {
    if (vr == longVr) return true;
  }
  return false;
}

// How element headers and binary values are written.
struct Encoding {
  bool explicitVr;
  bool bigEndian;
};

Encoding EncodingOf(Syntax syntax) {
  return {syntax != Syntax::ImplicitLittle, syntax == Syntax::ExplicitBig};
}

// Swapping first makes the low-byte-first writer emit the high byte first: 0x0028 turns into
// 0x2800 and comes out as 00 28.
void Put16(std::string& out, uint16_t v, Encoding encoding) {
  PutU16(out, encoding.bigEndian ? static_cast<uint16_t>((v >> 8) | (v << 8)) : v);
}

void Put32(std::string& out, uint32_t v, Encoding encoding) {
  if (!encoding.bigEndian) return PutU32(out, v);
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The width of the binary values of `vr`, whose bytes a big-endian data set reverses; 1 for
// text and bytes.
size_t ValueWidth(const std::string& vr) {
  // AT counts as 2, not 4, because a tag is a pair of 16-bit numbers that are reversed separately.
  for (const char* two : {"US", "SS", "OW", "AT"}) if (vr == two) return 2;
  for (const char* four : {"UL", "SL", "FL", "OF", "OL"}) if (vr == four) return 4;
  for (const char* eight : {"FD", "OD", "SV", "UV", "OV"}) if (vr == eight) return 8;
  return 1;
}

// A value held little endian, in the byte order of `encoding`.
std::string InByteOrder(std::string value, const std::string& vr, Encoding encoding) {
  const size_t width = ValueWidth(vr);
  if (!encoding.bigEndian || width == 1) return value;
  // Reverses each value in place: 70000, held as 70 11 01 00, becomes 00 01 11 70. A tail shorter
  // than one value is left as it is.
  for (size_t at = 0; at + width <= value.size(); at += width) std::reverse(&value[at], &value[at] + width);
  return value;
}

// Writes the tag and length, with the VR between them when the encoding is explicit. The implicit
// form is 8 bytes for any VR.
void PutHeader(std::string& out, uint16_t group, uint16_t element, const std::string& vr, uint32_t length,
               Encoding encoding) {
  Put16(out, group, encoding);
  Put16(out, element, encoding);
  if (!encoding.explicitVr) {
    Put32(out, length, encoding);
    return;
  }
  // Padding and cutting keep the VR at exactly two characters, so the header size stays right even
  // for an empty VR.
  std::string twoLetters = (vr + "  ").substr(0, 2);
  out += twoLetters;
  if (LongLengthVr(twoLetters)) {
    // Two reserved bytes; zero reads the same in either byte order.
    PutU16(out, 0);
    Put32(out, length, encoding);
  } else {
    // Only 16 bits are available here, so a value with a short-form VR must not exceed 65535
    // bytes.
    Put16(out, static_cast<uint16_t>(length), encoding);
  }
}

// Items and delimiters carry no VR even in explicit encoding, so this is 8 bytes in any syntax.
void PutItemHeader(std::string& out, uint16_t element, uint32_t length, Encoding encoding) {
  Put16(out, 0xFFFE, encoding);
  Put16(out, element, encoding);
  Put32(out, length, encoding);
}

// Encodes one element; for a sequence it calls DataSet::Encode on the items, which comes back here
// for nested elements. The caller's syntax is passed down, so nested values get the same byte
// order.
std::string EncodeElement(const Element& e, Syntax syntax) {
  const Encoding encoding = EncodingOf(syntax);
  std::string out;
  if (e.vr != "SQ") {
    uint32_t length = e.undefinedLength ? kUndefinedLength : static_cast<uint32_t>(e.value.size());
    PutHeader(out, e.group, e.element, e.vr, length, encoding);
    // A value of undefined length holds items and delimiters, written as given.
    out += e.undefinedLength ? e.value : InByteOrder(e.value, e.vr, encoding);
    return out;
  }
  // The body is built before the header because a defined length has to be known when the header
  // is written.
  std::string body;
  for (const DataSet& item : e.items) {
    std::string itemBytes = item.Encode(syntax);
    // With an undefined length a reader finds the end of the item by its delimiter; with a defined
    // one no delimiter is written.
    if (e.undefinedItemLength) {
      PutItemHeader(body, 0xE000, kUndefinedLength, encoding);
      body += itemBytes;
      PutItemHeader(body, 0xE00D, 0, encoding);
    } else {
      PutItemHeader(body, 0xE000, static_cast<uint32_t>(itemBytes.size()), encoding);
      body += itemBytes;
    }
  }
  // The sequence delimiter closes the body in the same way. The item and sequence choices are
  // independent, so four layouts are possible.
  if (e.undefinedLength) {
    PutItemHeader(body, 0xE0DD, 0, encoding);
    PutHeader(out, e.group, e.element, "SQ", kUndefinedLength, encoding);
  } else {
    PutHeader(out, e.group, e.element, "SQ", static_cast<uint32_t>(body.size()), encoding);
  }
  return out + body;
}

// The data set as one raw deflate stream (no zlib header or checksum).
std::string Deflate(const std::string& bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("cannot start deflating");
  // deflateBound gives the largest size the result can have, so one call with Z_FINISH has room to
  // complete.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  // The buffer was sized for the worst case and is cut to the bytes produced.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("cannot deflate the data set");
  return out;
}

// Writes a 16-byte item header with the length in three of its four words, then the data padded to
// a multiple of 4. The length excludes the padding. The outer remainder turns a padding of 4 into
// 0: 5 bytes get 3 zeros, 8 bytes get none.
void PutCsaItem(std::string& out, const std::string& data) {
  uint32_t length = static_cast<uint32_t>(data.size());
  PutU32(out, length);
  PutU32(out, length);
  PutU32(out, 77);
  PutU32(out, length);
  out += data;
  out.append((4 - data.size() % 4) % 4, '\0');
}

// An item without data is still a full 16-byte header, so a reader can step over it like the
// others.
void PutUnusedCsaItem(std::string& out) {
  PutU32(out, 0);
  PutU32(out, 0);
  PutU32(out, 205);
  PutU32(out, 0);
}

}  // namespace

// Joins numbers with the backslash that separates DICOM values: 1, 0.5 and -3 give 1\0.5\-3. Ten
// significant digits keep ordinary numbers within the 16 characters a DS value may have. A count
// of zero gives an empty string.
std::string DecimalList(const double* values, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", values[i]);
    if (i) out += "\\";
    out += buffer;
  }
  return out;
}

// Inserts at the place a binary search finds, so calls may come in any order while the elements
// stay sorted, as DICOM requires. Group and element form one key, 0x00280010 for (0028,0010). A
// tag already present is replaced, so the last call wins.
DataSet& DataSet::Put(Element element) {
  auto key = [](const Element& e) { return (uint32_t(e.group) << 16) | e.element; };
  auto it = std::lower_bound(elements.begin(), elements.end(), element,
                             [&](const Element& a, const Element& b) { return key(a) < key(b); });
  if (it != elements.end() && key(*it) == key(element)) {
    *it = std::move(element);
  } else {
    elements.insert(it, std::move(element));
  }
  return *this;
}

// DICOM values have even length. An odd UI is padded with a zero byte, other text with a space:
// "T-A0100" has 7 characters and gains one.
DataSet& DataSet::Text(uint16_t group, uint16_t element, const std::string& vr, const std::string& text) {
  std::string value = text;
  if (value.size() % 2) value.push_back(vr == "UI" ? '\0' : ' ');
  return Raw(group, element, vr, value);
}

// Takes the bytes as given, without padding, so the caller must supply an even length. Multi-byte
// values must be little endian, as encoding may reverse them.
DataSet& DataSet::Raw(uint16_t group, uint16_t element, const std::string& vr, const std::string& bytes) {
  Element e;
  e.group = group;
  e.element = element;
  e.vr = vr;
  e.value = bytes;
  return Put(std::move(e));
}

// The bytes must already contain the items and the closing delimiter; encoding adds neither and
// does not reverse their byte order.
DataSet& DataSet::Undefined(uint16_t group, uint16_t element, const std::string& vr, const std::string& bytes) {
  Element e;
  e.group = group;
  e.element = element;
  e.vr = vr;
  e.value = bytes;
  e.undefinedLength = true;
  return Put(std::move(e));
}

// The VR decides how wide a unit is reversed for big endian, so in this and the next setters it
// has to fit the number type.
DataSet& DataSet::U16(uint16_t g, uint16_t e, const std::vector<uint16_t>& v, const std::string& vr) {
  return Raw(g, e, vr, Bytes(v));
}
DataSet& DataSet::I16(uint16_t g, uint16_t e, const std::vector<int16_t>& v, const std::string& vr) {
  return Raw(g, e, vr, Bytes(v));
}
DataSet& DataSet::U32(uint16_t g, uint16_t e, const std::vector<uint32_t>& v, const std::string& vr) {
  return Raw(g, e, vr, Bytes(v));
}
DataSet& DataSet::I32(uint16_t g, uint16_t e, const std::vector<int32_t>& v, const std::string& vr) {
  return Raw(g, e, vr, Bytes(v));
}
DataSet& DataSet::F32(uint16_t g, uint16_t e, const std::vector<float>& v, const std::string& vr) {
  return Raw(g, e, vr, Bytes(v));
}
DataSet& DataSet::F64(uint16_t g, uint16_t e, const std::vector<double>& v, const std::string& vr) {
  return Raw(g, e, vr, Bytes(v));
}

// The items are copied, so changing the caller's data sets afterwards has no effect on the
// sequence.
DataSet& DataSet::Sequence(uint16_t group, uint16_t element, const std::vector<DataSet>& items,
                           bool undefinedLength, bool undefinedItemLength) {
  Element e;
  e.group = group;
  e.element = element;
  e.vr = "SQ";
  e.items = items;
  e.undefinedLength = undefinedLength;
  e.undefinedItemLength = undefinedItemLength;
  return Put(std::move(e));
}

DataSet& DataSet::Pixels16(const std::vector<uint16_t>& samples) { return U16(0x7FE0, 0x0010, samples, "OW"); }

// OB is written byte by byte in either byte order, so an odd number of samples needs only one zero
// byte at the end.
DataSet& DataSet::Pixels8(const std::vector<uint8_t>& samples) {
  std::string bytes(samples.begin(), samples.end());
  if (bytes.size() % 2) bytes.push_back('\0');
  return Raw(0x7FE0, 0x0010, "OB", bytes);
}

// Builds compressed pixel data: an item for the offset table, one item per fragment, then the
// sequence delimiter. The fragments are gathered first because the table before them needs their
// positions. Tags and lengths are written little endian whatever syntax is chosen later.
DataSet& DataSet::Encapsulated(const std::vector<std::vector<std::string>>& frames, OffsetTable table) {
  std::string items;
  std::vector<uint64_t> offsets, lengths;
  for (const std::vector<std::string>& fragments : frames) {
    // Offsets count from the first fragment's item header, not from the table. If frame 0 is a
    // single 5-byte fragment, it takes 8 + 6 bytes and frame 1 starts at 14.
    offsets.push_back(items.size());
    const size_t start = items.size();
    for (std::string fragment : fragments) {
      if (fragment.size() % 2) fragment.push_back('\0');
      PutU16(items, 0xFFFE);
      PutU16(items, 0xE000);
      PutU32(items, static_cast<uint32_t>(fragment.size()));
      items += fragment;
    }
    // The 8-byte item headers are taken off, but padding is counted: fragments of 4 and 6 bytes
    // occupy 26 bytes and give a length of 10.
    lengths.push_back(items.size() - start - 8 * fragments.size());
  }
  std::string value;
  PutU16(value, 0xFFFE);
  PutU16(value, 0xE000);
  // The table item is present even when empty, with length 0; a filled one has 4 bytes per frame.
  PutU32(value, table == OffsetTable::Basic ? static_cast<uint32_t>(4 * offsets.size()) : 0);
  if (table == OffsetTable::Basic) {
    for (uint64_t offset : offsets) PutU32(value, static_cast<uint32_t>(offset));
  }
  value += items;
  PutU16(value, 0xFFFE);
  PutU16(value, 0xE0DD);
  PutU32(value, 0);
  // The extended table lives in two elements of its own, with 64-bit numbers, and leaves the basic
  // table empty.
  if (table == OffsetTable::Extended) {
    Raw(0x7FE0, 0x0001, "OV", Bytes(offsets));
    Raw(0x7FE0, 0x0002, "OV", Bytes(lengths));
  }
  return Undefined(0x7FE0, 0x0010, "OB", value);
}

// Looks only at this data set, not inside its sequences; an absent tag changes nothing.
DataSet& DataSet::Remove(uint16_t group, uint16_t element) {
  elements.erase(std::remove_if(elements.begin(), elements.end(),
                                [&](const Element& e) { return e.group == group && e.element == element; }),
                 elements.end());
  return *this;
}

bool DataSet::Has(uint16_t group, uint16_t element) const {
  return std::any_of(elements.begin(), elements.end(),
                     [&](const Element& e) { return e.group == group && e.element == element; });
}

std::string DataSet::Encode(Syntax syntax) const {
  std::string out;
  for (const Element& e : elements) out += EncodeElement(e, syntax);
  return out;
}

// Joins preamble, meta group, data set and trailing bytes. The meta group is explicit little
// endian whatever the data set uses, so a reader can learn the syntax from it.
std::string EncodeFile(const DataSet& dataSet, const FileOptions& options) {
  std::string meta;
  std::string uid = options.transferSyntax;
  // A given UID changes only what the meta group announces; the data set is still encoded by
  // options.syntax, so the two can be made to disagree.
  if (uid.empty()) {
    uid = options.deflate                               ? kDeflatedUid
          : options.syntax == Syntax::ImplicitLittle ? kImplicitLittleUid
          : options.syntax == Syntax::ExplicitBig    ? kExplicitBigUid
                                                      : kExplicitLittleUid;
  }
  DataSet metaGroup;
  // The explicit length is needed because the literal begins with a zero byte, which would
  // otherwise end the string at once.
  metaGroup.Raw(0x0002, 0x0001, "OB", std::string("\0\1", 2));
  metaGroup.Text(0x0002, 0x0002, "UI",
                 options.mediaStorageSopClass.empty() ? "1.2.840.10008.5.1.4.1.1.4" : options.mediaStorageSopClass);
  metaGroup.Text(0x0002, 0x0012, "UI", "1.2.826.0.1.3680043.10.1");
  if (options.metaTransferSyntax) metaGroup.Text(0x0002, 0x0010, "UI", uid);
  std::string metaBody = metaGroup.Encode(Syntax::ExplicitLittle);
  // The group length counts the bytes that follow its own element, which is why the rest of the
  // group is encoded first and this element is written by hand.
  if (options.metaGroupLength) {
    PutHeader(meta, 0x0002, 0x0000, "UL", 4, EncodingOf(Syntax::ExplicitLittle));
    PutU32(meta, static_cast<uint32_t>(metaBody.size()));
  }
  meta += metaBody;

  std::string out;
  // Without a preamble the meta group is left out as well, and the result starts directly with the
  // data set.
  if (options.preamble) out = std::string(128, '\0') + "DICM" + meta;
  const std::string body = dataSet.Encode(options.syntax);
  // Only the data set is deflated; the meta group and the trailing bytes stay plain.
  out += options.deflate ? Deflate(body) : body;
  return out + options.trailing;
}

std::string WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file that could not be opened is caught here too, because the stream is then already in a
  // failed state.
  if (!file) throw std::runtime_error("cannot write test file " + path);
  return path;
}

std::string WriteFile(const std::string& path, const DataSet& dataSet, const FileOptions& options) {
  return WriteFile(path, EncodeFile(dataSet, options));
}

// Adds values that reveal wrong byte handling: 513 read in the wrong order is 258, 70000 does not
// fit in 16 bits, and the OV value is 3 plus 2 to the 40th, beyond 32 bits. The text at
// (0009,0010) reserves the private elements 1001 to 1007 used here. The last sequence is written
// with defined lengths.
void AddValuesOfEveryWidth(DataSet& data) {
  DataSet item;
  item.Text(0x0008, 0x0100, "SH", "T-A0100").U16(0x0028, 0x0010, {513});
  data.Text(0x0009, 0x0010, "LO", "TESSARY TEST")
      .I16(0x0009, 0x1001, {-2, 3})
      .U32(0x0009, 0x1002, {70000})
      .I32(0x0009, 0x1003, {-70000})
      .F32(0x0009, 0x1004, {1.5f})
      .F64(0x0009, 0x1005, {1000.25})
      .U16(0x0009, 0x1006, {0x0020, 0x000E}, "AT")
      .Raw(0x0009, 0x1007, "OV", std::string("\3\0\0\0\0\1\0\0", 8))
      .Sequence(0x0008, 0x1140, {item, item})
      .Sequence(0x0008, 0x1115, {item}, false, false);
}

DataSet MakeMrImage(const MrImage& m) {
  DataSet d;
  // Without a UID of its own the image gets the series UID plus its instance number: 1.2.3 and 4
  // give 1.2.3.4. Images of one series therefore need different instance numbers.
  std::string sop = m.sopUid.empty() ? m.seriesUid + "." + std::to_string(m.instance) : m.sopUid;
  d.Text(0x0008, 0x0008, "CS", m.imageType)
      .Text(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.4")
      .Text(0x0008, 0x0018, "UI", sop)
      .Text(0x0008, 0x0020, "DA", "20260101")
      .Text(0x0008, 0x0030, "TM", "120000")
      .Text(0x0008, 0x0060, "CS", "MR")
      .Text(0x0008, 0x0070, "LO", m.manufacturer)
      .Text(0x0008, 0x103E, "LO", m.seriesDescription)
      .Text(0x0010, 0x0010, "PN", m.patientName)
      .Text(0x0018, 0x0050, "DS", m.sliceThickness)
      .Text(0x0018, 0x0086, "IS", std::to_string(m.echo))
      .Text(0x0018, 0x1020, "LO", m.softwareVersion)
      .Text(0x0020, 0x000D, "UI", m.studyUid)
      .Text(0x0020, 0x000E, "UI", m.seriesUid)
      .Text(0x0020, 0x0010, "SH", m.studyId)
      .Text(0x0020, 0x0011, "IS", std::to_string(m.seriesNumber))
      .Text(0x0020, 0x0012, "IS", std::to_string(m.acquisition))
      .Text(0x0020, 0x0013, "IS", std::to_string(m.instance))
      .Text(0x0020, 0x0032, "DS", DecimalList(m.position, 3))
      .Text(0x0020, 0x0037, "DS", DecimalList(m.orientation, 6))
      .U16(0x0028, 0x0002, {1})
      .Text(0x0028, 0x0004, "CS", "MONOCHROME2")
      .U16(0x0028, 0x0010, {m.rows})
      .U16(0x0028, 0x0011, {m.columns})
      .Text(0x0028, 0x0030, "DS", m.pixelSpacing)
      .U16(0x0028, 0x0100, {m.bitsAllocated})
      .U16(0x0028, 0x0101, {m.bitsAllocated})
      .U16(0x0028, 0x0102, {static_cast<uint16_t>(m.bitsAllocated - 1)})
      .U16(0x0028, 0x0103, {m.pixelRepresentation});
  size_t count = size_t(m.rows) * m.columns;
  // Given pixels are used without checking their number against rows times columns.
  std::vector<uint16_t> samples = m.pixels;
  if (samples.empty()) {
    samples.resize(count);
    // The default is a ramp that differs between instances: pixel 5 of instance 2 is 205. Values
    // wrap at 65536.
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<uint16_t>(i + 100 * m.instance);
  }
  if (m.bitsAllocated == 8) {
    // Only the low byte of a sample survives, so 300 becomes 44.
    d.Pixels8(std::vector<uint8_t>(samples.begin(), samples.end()));
  } else {
    d.Pixels16(samples);
  }
  return d;
}

// The terminating zero becomes part of the data and is counted in the item length: "abc" is stored
// as 4 bytes.
CsaHeader& CsaHeader::Add(const std::string& name, const std::vector<std::string>& values,
                          int unusedItems, const std::string& vr) {
  std::vector<std::string> data;
  for (const std::string& v : values) data.push_back(v + std::string(1, '\0'));
  return AddRaw(name, data, unusedItems, vr);
}

// Entries keep the order of the calls, and a repeated name adds a second entry instead of
// replacing the first.
CsaHeader& CsaHeader::AddRaw(const std::string& name, const std::vector<std::string>& data,
                             int unusedItems, const std::string& vr) {
  entries.push_back({name, vr, data, unusedItems});
  return *this;
}

// Writes a 16-byte start, then for each entry an 84-byte head followed by its items. Numbers are
// little endian throughout. Items with data come before the unused ones.
std::string CsaHeader::Encode() const {
  std::string out = "SV10";
  out += std::string("\4\3\2\1", 4);
  PutU32(out, static_cast<uint32_t>(entries.size()));
  PutU32(out, 77);
  for (const Entry& e : entries) {
    // Cutting at 63 leaves room for at least one zero in the fixed 64-byte field; the VR field
    // does the same with 3 of 4.
    std::string name = e.name.substr(0, 63);
    name.resize(64, '\0');
    out += name;
    PutU32(out, e.data.empty() ? 0 : 1);
    std::string vr = e.vr.substr(0, 3);
    vr.resize(4, '\0');
    out += vr;
    PutU32(out, 6);
    // The count covers unused items too, so 3 values and 3 unused items give 6.
    int items = static_cast<int>(e.data.size()) + e.unusedItems;
    PutU32(out, static_cast<uint32_t>(items));
    PutU32(out, items == 0 ? 205 : 77);
    for (const std::string& d : e.data) PutCsaItem(out, d);
    for (int i = 0; i < e.unusedItems; ++i) PutUnusedCsaItem(out);
  }
  return out;
}

// The block number forms the high byte of the element numbers: block 0x10 puts the image header at
// 0x1010 and the series header at 0x1020, under the creator text at 0x0010. An empty header is
// left out together with its type element.
void AddCsaHeaders(DataSet& dataSet, const std::string& imageHeader, const std::string& seriesHeader,
                   uint16_t block) {
  dataSet.Text(0x0029, block, "LO", "SIEMENS CSA HEADER");
  uint16_t base = static_cast<uint16_t>(block << 8);
  if (!imageHeader.empty()) {
    dataSet.Text(0x0029, base | 0x08, "CS", "IMAGE NUM 4");
    // Raw does not pad, so a header of odd size gets its zero byte here.
    dataSet.Raw(0x0029, base | 0x10, "OB", imageHeader.size() % 2 ? imageHeader + '\0' : imageHeader);
  }
  if (!seriesHeader.empty()) {
    dataSet.Text(0x0029, base | 0x18, "CS", "MR");
    dataSet.Raw(0x0029, base | 0x20, "OB", seriesHeader.size() % 2 ? seriesHeader + '\0' : seriesHeader);
  }
}

// Lays the slices out left to right, then top to bottom, on a grid by grid sheet; tiles without a
// slice stay 0. There must be no more than grid times grid slices, with at least rows times
// columns samples in each.
std::vector<uint16_t> MakeMosaic(const std::vector<std::vector<uint16_t>>& slices, int rows, int columns,
                                 int grid) {
  std::vector<uint16_t> mosaic(size_t(rows) * columns * grid * grid, 0);
  size_t width = size_t(columns) * grid;
  for (size_t s = 0; s < slices.size(); ++s) {
    // For 64 by 64 slices on a grid of 3, slice 4 has its corner at row 64, column 64 of a
    // 192-wide sheet; its row 2, column 3 lands at 66 * 192 + 67 = 12739.
    size_t top = (s / grid) * rows;
    size_t left = (s % grid) * columns;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        mosaic[(top + r) * width + left + c] = slices[s][size_t(r) * columns + c];
  }
  return mosaic;
}

}  // namespace testdicom
