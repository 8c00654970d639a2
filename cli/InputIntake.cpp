/*
 * Feeds the collected files to the converter and keeps count of what was refused or skipped. Files
 * are read on several threads or one after another, depending on jobs, and both ways end in the
 * same added step, which logs the messages, updates the counts and moves the progress line.
 * Folders in which no DICOM file turned up are listed at the end.
 */
#include "cli/InputIntake.h"

#include "cli/Console.h"
#include "cli/ConsoleLog.h"
#include "convert/Converter.h"
#include "convert/FileReadAhead.h"
#include "convert/FolderFiles.h"

#include <string>
#include <utility>
#include <vector>

namespace zel {

namespace {

std::string Files(size_t count) { return std::to_string(count) + (count == 1 ? " file" : " files"); }

}  // namespace

std::string SkippedText(int skipped) { return Files(static_cast<size_t>(skipped)) + " skipped (not DICOM)"; }

Intake AddInputFiles(Converter& converter, const InputFiles& inputs, Console& console, ConsoleLog& log,
                     unsigned jobs) {
  Intake intake;
  // Per walked folder: the files it holds and how many of them are DICOM files.
  std::vector<size_t> seen(inputs.folders.size()), dicom(inputs.folders.size());
  size_t seriesCount = 0;
  const size_t total = inputs.files.size();
  // File i once the converter has taken it (into a series) or not, and what that said.
  auto added = [&](size_t i, bool taken, ProblemList& problems) {
    const InputFile& file = inputs.files[i];
    const std::vector<Problem> said = problems.Take();
    log.Show(said);
    const bool fileRefused = HasRefusal(said);
    if (fileRefused) ++intake.refused;
    if (file.folder >= 0) {
      ++seen[file.folder];
      // A refused file still counts as a DICOM file of its folder, so a folder of 3 refused files
      // is not reported as empty. Files named directly have folder -1 and never count as skipped.
      if (taken || fileRefused) {
        ++dicom[file.folder];
      } else {
        ++intake.skipped;
      }
    }
    size_t now = converter.GetSeriesList().size();
    // Off a terminal each text stays as its own line, so one is written only when the series count
    // has grown.
    if (console.IsTerminal()) {
      console.Progress("adding file " + std::to_string(i + 1) + " of " + std::to_string(total) + ", " +
                       std::to_string(now) + " series");
    } else if (now > seriesCount) {
      console.Progress("series " + std::to_string(now) + " found: " + file.path);
    }
    seriesCount = now;
  };
  if (jobs > 1) {
    std::vector<std::pair<std::string, bool>> files;
    for (const InputFile& file : inputs.files) files.emplace_back(file.path, file.checkExtension);
    ReadFilesAhead(files, jobs, [&](size_t i, Converter::ReadFile read) {
      ProblemList problems;
      const bool taken = converter.AddRead(std::move(read), &problems);
      added(i, taken, problems);
    });
  } else {
    for (size_t i = 0; i < total; ++i) {
      ProblemList problems;
      const bool taken = converter.AddFile(inputs.files[i].path.c_str(), inputs.files[i].checkExtension, &problems);
      added(i, taken, problems);
    }
  }
  console.EndProgress();
  for (size_t k = 0; k < inputs.folders.size(); ++k) {
    // A folder without any files lands here too, with a count of 0.
    if (dicom[k] == 0) intake.emptyFolders.push_back(NoDicomFilesText(inputs.folders[k], seen[k]));
  }
  return intake;
}

}  // namespace zel
