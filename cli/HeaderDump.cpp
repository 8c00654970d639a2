#include "cli/HeaderDump.h"

#include "cli/Console.h"
#include "dicom/DicomFile.h"

#include <algorithm>
#include <cstdio>

namespace zel {

std::vector<std::string> FormatElementList(const std::vector<DicomElement>& elements) {
  size_t width = 0;
  for (const DicomElement& element : elements) width = std::max(width, element.description.size());
  std::vector<std::string> lines;
  for (const DicomElement& element : elements) {
    char length[32];
    std::snprintf(length, sizeof length, "%6d", static_cast<int>(element.valueLength));
    std::string description = element.description;
    description.resize(std::max(width, description.size()), ' ');
    lines.push_back(element.tag.ToString() + "  " + description + "  " + element.vr + "  " + length + "  " +
                    element.value.substr(0, element.value.find('\0')));
  }
  return lines;
}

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
