// The files named on the command line, in the order they are handed to the converter.
// A file argument is taken by its full path, without the extension check; a folder is
// walked recursively (hidden entries too) and its files are checked, unless the user asked
// for any extension.
#pragma once

#include <string>
#include <vector>

namespace zel {

struct InputFile {
  std::string path;
  bool checkExtension;
  int folder = -1;  // the index of the walked folder it was found in; -1 for a file argument
};

struct InputFiles {
  std::vector<InputFile> files;
  // The folder arguments that were walked, in the order given.
  std::vector<std::string> folders;
  // Arguments that are neither a file nor a folder, and folders that could not be read.
  std::vector<std::string> problems;
};

InputFiles CollectInputFiles(const std::vector<std::string>& arguments, bool anyExtension);

}  // namespace zel
