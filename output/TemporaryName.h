// Where an output file's bytes wait until the file is complete, and the removal of what a
// killed run left there. Nothing here depends on the rest of the program, so that whoever
// decides about a file (the writer, the overwrite question) can clear its temporary.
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
