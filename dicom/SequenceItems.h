// The items of one sequence element, read from its bytes as the file stores them (element
// header included): what the functional groups of multi-frame files need. Items nest as
// the file nests them; every value keeps its raw bytes.
#pragma once

#include <string>
#include <vector>

#include "dicom/DicomTag.h"
#include "dicom/Problem.h"

namespace zel {

struct SequenceItem;

struct ItemElement {
  DicomTag tag;
  std::string vr;                  // as stored in explicit-VR items, else the dictionary's
  std::string value;               // raw bytes; empty for a sequence
  std::vector<SequenceItem> items;  // a sequence's items
};

struct SequenceItem {
  std::vector<ItemElement> elements;  // in stored order

  // The first element with `tag`; nullptr when the item has none.
  const ItemElement* Find(const DicomTag& tag) const;
  // The first item of the sequence `tag`; nullptr when there is none.
  const SequenceItem* FirstItem(const DicomTag& tag) const;
};

// The items of the sequence element that `bytes` hold, little endian. `explicitVr`: the
// data set's encoding (a sequence stored as UN holds implicit-VR items). `intact` tells
// whether the bytes were read to their end without a broken length or delimiter; what was
// read before a break is kept. The VRs of implicit-VR items are looked up; `said` takes what
// the look-ups say.
std::vector<SequenceItem> ReadSequenceItems(const std::string& bytes, bool explicitVr, bool& intact,
                                           ProblemSink& said);

// The numbers of a value: decimal texts (DS, IS) or binary values (FD, FL, UL, US, SL, SS),
// up to `count` of them into `out`. Returns how many there were.
int ReadItemNumbers(const ItemElement& element, int count, double* out);
// A text value without its padding (trailing spaces and NULs, leading spaces).
std::string ReadItemText(const ItemElement& element);

}  // namespace zel
