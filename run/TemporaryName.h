// Where an output file's bytes wait until the file is complete, and the removal of what a
// killed run left there: what one run leaves for the next. The overwrite question
// (SeriesRun::ConfirmOverwrite) clears the temporary of the name it is asked about; the
// writer (output/FileWriter.h) writes there.
#pragma once

#include <string>

namespace zel {

// `path` with the links at its end followed, as opening it would follow them; `path` itself
// when they lead round in a loop, so that opening it fails as it would have.
std::string FollowLinks(const std::string& path);

// Where the bytes for `target` (a path whose last part is no link) wait:
// ".<name>.tessary-tmp" in its folder, a name no writer gives a file of its own.
std::string TemporaryPath(const std::string& target);

// Removes the temporary a killed run may have left for `path`, when it is a regular file.
void RemoveStaleTemporary(const std::string& path);

}  // namespace zel
