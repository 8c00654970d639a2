// The options of the MetaImage format, from which its writer is made.
#pragma once

#include <string>
#include <vector>

namespace zel {

struct MetaOptions {
  // Write only headers that point at the DICOM files, in the files' own directories.
  bool headerOnly = false;
  // Dictionary names whose values every header carries as extra lines, in this order.
  std::vector<std::string> extraFields;
};

}  // namespace zel
