// Hands the collected input files to the converter, showing how far it has got and what
// taking each file said.
#pragma once

#include "cli/InputFiles.h"

#include <string>
#include <vector>

namespace zel {

class Console;
class ConsoleLog;
class Converter;

struct Intake {
  int refused = 0;  // files the converter refused (each shown with the core's refusal)
  int skipped = 0;  // files of walked folders that are not DICOM (or DICOMDIR)
  // "<folder>: no DICOM files among N files" for each walked folder without one.
  std::vector<std::string> emptyFolders;
};

// With `jobs` above 1 the files are read on that many threads and taken in their order,
// which gives the same series, names and messages. The core's messages go to `log`.
Intake AddInputFiles(Converter& converter, const InputFiles& inputs, Console& console, ConsoleLog& log,
                     unsigned jobs);

// "N files skipped (not DICOM)".
std::string SkippedText(int skipped);

}  // namespace zel
