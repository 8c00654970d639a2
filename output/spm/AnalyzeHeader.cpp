/*
 * Builds the record by appending to one growing string, so a field's offset is the sum of the
 * widths before it and the order of the calls in Encode is the layout itself. Adding, dropping or
 * resizing one call shifts every later field.
 */
#include "output/spm/AnalyzeHeader.h"

#include <cstring>

namespace zel {
namespace {

class HeaderBytes {
 public:
  void Int32(int32_t value) { Unsigned(static_cast<uint32_t>(value), 4); }
  void Int16(int16_t value) { Unsigned(static_cast<uint16_t>(value), 2); }
  void Float32(float value) {
    uint32_t bits;
    // Copies the bit pattern, where a cast would convert the number: 1.0f goes out as 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    Unsigned(bits, 4);
  }
  void Text(const std::string& text, size_t size) {
    std::string field = text.substr(0, size);
    // Fills a short text with zeros, so "ABC" in a field of 10 gets seven.
    field.resize(size, '\0');
    bytes += field;
  }
  void Zeros(size_t size) { bytes.append(size, '\0'); }
  const std::string& Bytes() const { return bytes; }

 private:
  void Unsigned(uint32_t value, int size) {
    // Shifts take the lowest byte first whatever the host's byte order: 348 (0x15C) becomes 5C 01
    // 00 00.
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  std::string bytes;
};

}  // namespace

std::string AnalyzeHeader::Encode() const {
  HeaderBytes out;
  // header_key
  out.Int32(kSize);     // sizeof_hdr
  out.Zeros(10);        // data_type
  out.Zeros(18);        // db_name
  out.Int32(0);         // extents
  out.Int16(0);         // session_error
  out.Zeros(1);         // regular
  out.Zeros(1);         // hkey_un0
  // image_dimension
  for (int16_t value : dim) out.Int16(value);
  out.Zeros(4);         // vox_units
  out.Zeros(8);         // cal_units
  out.Int16(0);         // unused1
  out.Int16(datatype);
  out.Int16(bitpix);
  out.Int16(0);         // dim_un0
  for (float value : pixdim) out.Float32(value);
  out.Float32(voxOffset);
  out.Float32(funused1);
  out.Float32(funused2);
  out.Float32(0);       // funused3
  out.Float32(0);       // cal_max
  out.Float32(0);       // cal_min
  out.Float32(0);       // compressed
  out.Float32(0);       // verified
  out.Int32(0);         // glmax
  out.Int32(0);         // glmin
  // data_history
  out.Text(descrip, 80);
  out.Zeros(24);        // aux_file
  out.Zeros(1);         // orient
  for (int16_t value : originator) out.Int16(value);  // from the odd offset 253
  out.Zeros(10);        // generated
  out.Zeros(10);        // scannum
  out.Text(patientId, 10);
  out.Text(expDate, 10);
  out.Text(expTime, 10);
  out.Zeros(3);         // hist_un0
  // Eight zeros of 4 bytes fill offsets 316 to 347 and bring the record to kSize.
  for (int i = 0; i < 8; ++i) out.Int32(0);  // views .. smin
  return out.Bytes();
}

}  // namespace zel
