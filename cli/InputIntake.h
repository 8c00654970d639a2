// Hands the collected input files to the converter, showing how far it has got.
#pragma once

#include "cli/InputFiles.h"

#include <string>
#include <vector>

namespace zel {

class Console;
class Converter;

struct Intake {
  int refused = 0;  // files the converter refused (each reported by the core)
  int skipped = 0;  // files of walked folders that are not DICOM (or DICOMDIR)
  // "<folder>: no DICOM files among N files" for each walked folder without one.
  std::vector<std::string> emptyFolders;
};

// With `jobs` above 1 the files are read on that many threads and taken in their order,
// which gives the same series, names and messages.
Intake AddInputFiles(Converter& converter, const InputFiles& inputs, Console& console, unsigned jobs);

// "N files skipped (not DICOM)".
std::string SkippedText(int skipped);

}  // namespace zel
