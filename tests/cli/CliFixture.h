// What the command-line tests share: small series written by the test-side DICOM writer,
// the program under test, and the same conversion done in this process through the core,
// whose files the program's must equal byte for byte.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/Command.h"

namespace zel {
class Converter;
}

namespace clitest {

// UIDs of the fixture series; odd lengths, so the stored values carry a NUL pad.
extern const char* const kPlainUid;     // 2 volumes (acquisitions 1, 2) of 3 slices of 4 x 4
extern const char* const kMosaicUid;    // syngo mosaic: 3 volumes of 4 tiles of 4 x 4, 16-bit
extern const char* const kAnatomyUid;   // 1 volume of 5 slices of 6 x 6, 8-bit

// The three series into `dir`/plain, `dir`/mosaic and `dir`/anatomy.
void WritePlainSeries(const std::string& dir);
// `bitsAllocated` 8 makes the mosaic 8-bit.
void WriteMosaicSeries(const std::string& dir, int bitsAllocated = 16);
void WriteAnatomicalSeries(const std::string& dir);
void WriteAllSeries(const std::string& dir);

// tessary-convert with these arguments.
testsupport::ProgramResult Convert(const std::vector<std::string>& arguments, const std::string& input = "",
                                   const std::string& workingDirectory = "");
std::string ConvertProgram();

// What the desktop program does for a folder: every file below `inputDir` through
// Converter::AddFile with the extension check, `configure` (options, names), then one
// ConvertAll run of `series` (empty: all) into `root` with every overwrite answered Yes.
void ConvertWithCore(const std::string& inputDir, const std::string& root, const std::string& format,
                     bool separateDirectories,
                     const std::function<void(zel::Converter&)>& configure = {},
                     const std::vector<std::string>& series = {});

// Every regular file below `dir` (relative path -> contents); with `onlyExtension`
// (".mhd") only the files that have it.
std::map<std::string, std::string> ReadTree(const std::string& dir, const std::string& onlyExtension = "");

}  // namespace clitest
