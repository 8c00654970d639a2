// The options and paths of one tessary-convert call.
#pragma once

#include "cli/OverwritePolicy.h"
#include "output/FormatRegistry.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zel {

// A call the tool cannot run; the message says why, in one line.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CommandLine {
  enum class Task { Convert, List, Info, Dump, Help, Version };

  Task task = Task::Convert;
  std::string format;                    // the output format's key (ParseCommandLine: the first one's)
  std::string outputDir;                 // empty: the working directory
  bool flat = false;                     // every series in the output root
  GivenOptions writerOptions;            // the options of the format's writer, in the order given
  bool besideInputs = false;             // one of them has the writer write beside the input files
  std::vector<std::string> series;                         // empty: every series
  std::vector<std::pair<std::string, std::string>> names;  // series UID, output name
  OverwritePolicy::Mode overwrite = OverwritePolicy::Mode::Never;
  bool overwriteGiven = false;
  bool anyExtension = false;
  bool quiet = false;
  unsigned jobs = 0;  // -j: series converted at once; 0: as many as the process has cores
  std::string infoUid;
  std::string dumpFile;
  bool dumpRaw = false;  // --dump shows the raw bytes of the CSA headers too
  std::vector<std::string> paths;
};

// Reads the arguments (argv[0] is the program); throws UsageError.
CommandLine ParseCommandLine(int argc, char** argv);

}  // namespace zel
