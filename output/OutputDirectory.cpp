/*
 * Turns three header values into a subject and a series label, and joins them under the root.
 */
#include "output/OutputDirectory.h"

#include "output/OutputNaming.h"
#include "series/SeriesFiles.h"

namespace zel {

OutputDirectory GetOutputDirectory(const SeriesFiles& files) {
  OutputDirectory directory;
  if (!files.Find("PATIENT_NAME", directory.subjectKey)) directory.subjectKey = "no_name";
  // Different keys can share a directory: "A/B" and "A_B" both become "A_B".
  directory.subject = SanitizeLabel(directory.subjectKey);
  std::string studyId;
  files.Find("STUDY_ID", studyId);
  int seriesNumber = 0;
  files.Find("SERIES_NUMBER", seriesNumber);
  // An empty study ID keeps the underscore: series 4 gives "_4".
  directory.series = SanitizeLabel(studyId + "_" + std::to_string(seriesNumber));
  return directory;
}

std::string MakeOutputPath(const std::string& root, const OutputDirectory& directory,
                           bool separateDirectories) {
  if (!separateDirectories) return root + "/";
  return root + "/" + directory.subject + "/" + directory.series + "/";
}

}  // namespace zel
