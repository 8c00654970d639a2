// Dictionary entries of the tables compiled in, which have every name the tests ask for, for
// tests that build files with them.
#pragma once

#include <string>

#include "dicom/DicomElement.h"

namespace testsupport {

zel::DicomElement GenericEntry(const std::string& name);
zel::DicomElement NumarisEntry(const std::string& name);

}  // namespace testsupport
