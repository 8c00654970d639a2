// The text of --list: for each series its UID on a line of its own, then indented lines
// with subject, study, series number and description, counts, kind, and the files the
// current writer would write, under the directory it would write them to.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zel {

class Converter;

// `jobs` gives each series' output directory; `besideInputs` says the writer writes beside
// the DICOM files instead.
std::vector<std::string> ListSeries(Converter& converter, const std::map<std::string, std::string>& jobs,
                                    bool besideInputs);

}  // namespace zel
