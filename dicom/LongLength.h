// Which explicit-VR headers carry 2 reserved bytes and a 4-byte value length.
#pragma once

namespace zel {

// OB, OW, SQ and UN, and the later VRs of the standard with the same header (a UT value read
// with a 2-byte length would derail the walk). Asked for every element header: compares the
// two characters as they were read.
inline bool HasLongLength(const char vr[2]) {
  static const char kLong[][3] = {"OB", "OW", "SQ", "UN", "OD", "OF", "OL", "OV", "SV", "UC", "UR", "UT", "UV"};
  for (const char* longVr : kLong) {
    if (vr[0] == longVr[0] && vr[1] == longVr[1]) return true;
  }
  return false;
}

}  // namespace zel
