/*
 * Reads one DICOM file, reports what the reader objects to, and prints the header lines when the
 * error leaves them worth listing.
 */
#include "cli/HeaderDump.h"

#include "cli/Console.h"
#include "dicom/DicomFile.h"

#include <cstdio>

namespace zel {

bool PrintHeaderDump(const std::string& path, CsaBytes csaBytes, Console& console) {
  DicomFile file(path);
  bool readable = true;
  if (file.HasError()) {
    console.Line(RefusalText(path, file));
    const std::string error = file.GetErrorText();
    // Compared word for word with the reader's texts: if one is reworded there, such files are no
    // longer listed.
    readable = file.GetOpenFailure().empty() &&
               (error == "Unable to find series UID." || error == "Unable to find instance UID." ||
                error == "Unable to find instance number.");
  }
  if (readable) {
    for (const std::string& line : FormatHeaderText(file, csaBytes)) std::printf("%s\n", line.c_str());
  }
  // False even when the header was printed despite a lacking identifier.
  return !file.HasError();
}

}  // namespace zel
