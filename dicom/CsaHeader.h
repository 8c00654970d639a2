// Siemens CSA image and series headers: the walk over all elements of a raw header,
// and the lookup of one named element.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel {

struct CsaElement {
  std::string name;                 // up to the first NUL of the 64-byte name field
  int32_t vm = 0;                   // the value multiplicity the header states
  std::string vr;                   // up to the first NUL of the 4-byte VR field
  std::vector<std::string> values;  // one per used item, each up to its first NUL
};

// Every element of a raw header (the value of (0029,xx10) or (0029,xx20)) in header order.
std::vector<CsaElement> ParseCsaHeader(const std::string& header);

// Looks up the first occurrence of `key` (a byte string) in a raw header: 1 found, `out`
// the first item's data (NUL included); -1 present without items; 0 not found, or the
// element would lie outside the header. `out` is emptied first.
int FindCsaElement(const std::string& header, const std::string& key, std::string& out);

}  // namespace zel
