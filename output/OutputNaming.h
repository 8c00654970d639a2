// How the files of a series are named: the default output name from the first file, the
// suffixes that tell its volumes apart, the file-safe forms of names and directory labels,
// and the output plan that puts them together with the folder.
#pragma once

#include <string>
#include <vector>

#include "output/OutputPlan.h"

namespace zel {

class SeriesFiles;
class SeriesHandler;

// The text of element `name` in the first file of the series, without leading and trailing
// spaces; empty when absent.
std::string SeriesValue(const SeriesFiles& files, const std::string& name);
// "<patient name>_<study ID, or else study description>_<series number>", each part only when
// present, made file-safe (SanitizePathName).
std::string DefaultOutputName(const SeriesFiles& files);
// The suffix of every volume of the series, made for all its volumes at once.
VolumeSuffixes MakeVolumeSuffixes(SeriesHandler& handler);
// Volumes whose suffixes are alike are numbered "_t1", "_t2", ... in volume order.
void NumberAlikeVolumes(const std::vector<VolumeId>& ids, VolumeSuffixes& suffixes);

// The plan of a series before its files are listed (Outputter::ListFiles): the default name,
// the volume suffixes and the folder read from the first file (GetOutputDirectory).
OutputPlan MakeOutputPlan(SeriesHandler& handler);
// Renames the series (made file-safe) and its listed files.
void RenameOutput(OutputPlan& plan, const std::string& name);

// What one series asks to be named: its output name (file-safe) in its folder ("" when all
// series share one), and whether the user gave that name.
struct NameClaim {
  std::string folder;
  std::string name;
  bool users = false;
};
// The names the claims get, one for each in the order given (the series in UID order), so
// that no two series of one folder have one name. The names the user gave are served first,
// then the others, each in turn: a claim whose name is already held in its folder gets the
// first of "a", "b", ... "z", "aa", "ab", ... that makes a name no claim of that folder has
// or asks for. Every file a writer lists begins with the name followed by "_" or ".", so a
// name with a letter appended never meets the files of the name without it.
std::vector<std::string> DistinctNames(const std::vector<NameClaim>& claims);

// The same text with each of \ / : * ? " < > | ; , and space replaced by "_".
std::string SanitizeName(const std::string& text);
// SanitizeName, a NUL byte (which would cut the path short) and a line break (which would
// split the lines of the text headers that name the file) become "_" too, and a name that
// is exactly "." or ".." becomes "_": a name made from DICOM text names one entry of its
// own directory.
std::string SanitizePathName(const std::string& text);
// A directory label of the output tree (subject, series) as a directory name: it keeps its
// spaces and punctuation, and only what would change where the path goes becomes "_": "/",
// "\\", NUL, line breaks, and a whole label "." or "..".
std::string SanitizeLabel(const std::string& text);

}  // namespace zel
