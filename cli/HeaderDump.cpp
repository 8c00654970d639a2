/*
 * Opens one DICOM file, sends what the reader says to the log and prints the header's lines on
 * standard output, unless the file is too broken to list.
 */
#include "cli/HeaderDump.h"

#include "cli/ConsoleLog.h"
#include "dicom/DicomFile.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace zel {
namespace {

// Shows what the file's look-ups said since this was last called.
void ShowProblems(DicomFile& file, ConsoleLog& log) { log.Show(file.Problems().Take()); }

}  // namespace

bool PrintHeaderDump(const std::string& path, CsaBytes csaBytes, ConsoleLog& log) {
  DicomFile file(path);
  ShowProblems(file, log);
  bool readable = true;
  if (file.HasError()) {
    log.Show({Problem::Kind::Refusal, path, RefusalText(path, file)});
    const std::string error = file.GetErrorText();
    // Compares with the reader's exact texts, so rewording one there would stop such files from
    // being listed.
    readable = file.GetOpenFailure().empty() &&
               (error == "Unable to find series UID." || error == "Unable to find instance UID." ||
                error == "Unable to find instance number.");
  }
  if (readable) {
    const std::vector<std::string> lines = FormatHeaderText(file, csaBytes);
    // Formatting looks things up in the file too, so the problems are taken a second time.
    ShowProblems(file, log);
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  }
  return !file.HasError();
}

}  // namespace zel
