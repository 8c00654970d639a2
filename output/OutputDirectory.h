// The subject and series directories of a series under the output root. The output tree,
// the command-line tool and tests lay out their directories with these.
#pragma once

#include <string>

namespace zel {

class SeriesFiles;

struct OutputDirectory {
  // The patient name of the first file as read, or "no_name" when absent; series of
  // patients with equal names share one subject.
  std::string subjectKey;
  // The subject directory: subjectKey as a directory label (see SanitizeLabel).
  std::string subject;
  // The series directory: "<study ID>_<series number>" as a directory label (number 0 when
  // absent or not a number).
  std::string series;
};

// Reads the names from the series' first file.
OutputDirectory GetOutputDirectory(const SeriesFiles& files);
// The directory a series is written to, ending in "/": root/subject/series/ with
// separate directories, root/ without.
std::string MakeOutputPath(const std::string& root, const OutputDirectory& directory,
                           bool separateDirectories);

}  // namespace zel
