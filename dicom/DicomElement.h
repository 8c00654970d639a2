// One element as the reader sees it; also the entry type of the data dictionary.
#pragma once

#include <cstdint>
#include <string>

#include "dicom/DicomTag.h"

namespace zel {

// Value length of a sequence or item whose end is marked by a delimiter.
const uint32_t kUndefinedLength = 0xFFFFFFFF;

struct DicomElement {
  DicomTag tag;
  std::string vr;              // two letters; may be empty
  uint32_t valueLength = 0;    // kUndefinedLength for undefined length
  std::string value;           // rendered value text (element list only)
  std::string description;     // dictionary name, or "unknown"

  DicomElement() = default;
  explicit DicomElement(DicomTag tag, std::string vr = std::string(),
                        std::string description = std::string())
      : tag(tag), vr(std::move(vr)), description(std::move(description)) {}
};

}  // namespace zel
