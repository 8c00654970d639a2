// A program that the user nobody can run wherever the build lies. A build in a folder
// only root may enter (a clone in /root) gives a program nobody cannot even start; a copy
// in a fresh temporary folder that every user may enter, with what the program loads from
// beside itself, runs the same way for every user.
#pragma once

#include <string>

#include "TempDir.h"

namespace testsupport {

class ReachableProgram {
 public:
  // Copies `program` and, where they lie beside it, the codec module and the dictionary
  // files it reads from its own folder.
  explicit ReachableProgram(const std::string& program);

  // The copy, or empty when the user nobody cannot run it; then Problem() says why.
  const std::string& Path() const { return path; }
  const std::string& Problem() const { return problem; }

 private:
  TempDir dir;
  std::string path;
  std::string problem;
};

}  // namespace testsupport
