// The check that no two series of a run write one file, made before anything is written.
#pragma once

#include <map>
#include <string>

#include "dicom/Problem.h"
#include "output/OutputPlan.h"

namespace zel {

// The series of `jobs` (series UID -> output directory ending in "/") that would write a
// file that a job of a smaller UID writes too, each with its refusal "<path>: also written
// by series <uid>" for its first such file, as `plans` (by UID, files listed) name them.
// Directories are compared as the file system takes them: "a//b/" is "a/b/".
std::map<std::string, Problem> FindSharedFiles(const std::map<std::string, std::string>& jobs,
                                               const std::map<std::string, OutputPlan>& plans);

}  // namespace zel
