// The one place where the writers make output folders.
#pragma once

#include <string>

namespace zel {

class SeriesRun;

// Makes the folder `dir` with every missing parent. A folder that cannot be made goes into
// the series' result without a message of its own: the files that then cannot be created
// report themselves. An empty `dir` (the working directory) needs nothing.
void MakeOutputFolder(const std::string& dir, SeriesRun& series);

}  // namespace zel
