// The one place where the writers make output folders.
#pragma once

#include <string>

namespace zel {

class SeriesRun;

// Makes the folder `dir` with every missing parent. A folder that cannot be made is an error
// of the series, "Cannot create folder <dir>: <reason>", and goes into the series' result;
// one that is there but takes no files, "Cannot write in folder <dir>: <reason>" (the
// system's reasons). The files that then cannot be created report themselves as well. An
// empty `dir` (the working directory) needs nothing.
void MakeOutputFolder(const std::string& dir, SeriesRun& series);

}  // namespace zel
