// The storage SOP classes the program knows by name, in one table: whether an object of the
// class is an image. A class that is not in the table is taken for an image when the file
// holds pixel data.
#pragma once

#include <string>

#include "dicom/DicomElement.h"

namespace zel {

struct SopClass {
  const char* uid;
  const char* name;  // as the DICOM standard (or, for a private class, its maker) names it
  bool image;
};

// The entry of `uid` (a NUL or trailing space ends it); nullptr for a class not in the table.
const SopClass* FindSopClass(const std::string& uid);
// SOP_CLASS_UID (0008,0016) by its tag, which every header record holds while it keeps its
// element values, whatever the dictionary in use names.
const DicomElement& SopClassElement();

}  // namespace zel
