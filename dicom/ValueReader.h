// Value readers: turn the bytes of one element value into texts, one per value for the
// binary VRs (FL, FD, OW, AT, US, SL, SS, UL), one text of the raw bytes for all others.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dicom/DicomStream.h"

namespace zel {

// Reads `length` bytes at the stream's position (fewer at the end of the file).
using ValueReader = std::vector<std::string> (*)(DicomStream& stream, uint32_t length);

// The reader registered for `vr`; the raw-bytes reader for every other VR.
ValueReader FindValueReader(const std::string& vr);
std::vector<std::string> ReadRawValue(DicomStream& stream, uint32_t length);

// The values as one text: joined with "/", trailing spaces removed.
std::string JoinValues(const std::vector<std::string>& values);
// The first value without leading spaces: the text numbers are parsed from.
std::string FirstValue(const std::vector<std::string>& values);

}  // namespace zel
