// One file that a writer will write for a series, as the output tree shows it.
#pragma once

#include <string>

namespace zel {

struct OutputFile {
  std::string name;       // the output name of the series, the same for all its files
  std::string suffix;     // tells the files of one series apart: a volume suffix, "_3", or empty
  std::string extension;  // without the dot: "hdr", "img", "fmr", "stc", "vmr", "v16", "mhd", "raw"

  // name + suffix + "." + extension
  std::string GetFileName() const { return name + suffix + "." + extension; }
};

}  // namespace zel
