// The Analyze 7.5 header record of one volume, written field by field into 348
// little-endian bytes without padding. Fields not listed stay zero.
#pragma once

#include <cstdint>
#include <string>

namespace zel {

struct AnalyzeHeader {
  int16_t dim[8] = {};
  int16_t datatype = 0;
  int16_t bitpix = 0;
  float pixdim[8] = {};
  float voxOffset = 0;
  float funused1 = 0;  // rescale slope
  float funused2 = 0;  // rescale intercept
  std::string descrip;     // 80 bytes
  int16_t originator[5] = {};
  std::string patientId;   // 10 bytes
  std::string expDate;     // 10 bytes
  std::string expTime;     // 10 bytes

  static const int kSize = 348;
  // Text fields take their first (field size) bytes; a text that long has no closing zero.
  std::string Encode() const;
};

}  // namespace zel
