// The files of a folder tree, as "Add folder" and the command-line tool take them in.
#pragma once

#include <string>
#include <vector>

namespace zel {

// Every regular file below `folder`, hidden ones too, in byte-wise path order so that runs
// are repeatable whatever order the file system lists them in. Links to folders are
// followed, and each real folder is visited once (by the path that comes first in name
// order), so that a loop of links ends. A folder that cannot be read is left out and named
// in `problems` as "<folder>: <reason>".
std::vector<std::string> ListFolderFiles(const std::string& folder, std::vector<std::string>& problems);

// What is said of a walked folder none of whose `files` files was DICOM:
// "<folder>: no DICOM files among N files".
std::string NoDicomFilesText(const std::string& folder, size_t files);

}  // namespace zel
