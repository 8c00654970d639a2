#include "cli/HeaderDump.h"

#include "cli/Console.h"
#include "dicom/DicomFile.h"
#include "dicom/ElementListText.h"

#include <cstdio>

namespace zel {

bool PrintHeaderDump(const std::string& path, Console& console) {
  DicomFile file(path);
  bool readable = true;
  if (file.HasError()) {
    const std::string error = file.GetErrorText();
    console.Line(path + ": " + error);
    readable = error == "Unable to find series UID." || error == "Unable to find instance UID." ||
               error == "Unable to find instance number.";
  }
  if (readable) {
    for (const std::string& line : FormatElementList(file.GetElementList())) std::printf("%s\n", line.c_str());
  }
  return !file.HasError();
}

}  // namespace zel
