// tessary-convert: converts DICOM series from the command line with the same core, and so
// the same files and messages, as the desktop program. The formats it offers are those
// registered when it runs.
#pragma once

namespace zel {

// The whole program: reads the arguments (argv[0] is the program), does what they ask and
// returns the exit status.
int RunTessaryConvert(int argc, char** argv);

}  // namespace zel
