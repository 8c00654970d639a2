// What the command line chooses in the converter: the writer's options, the series to
// convert, their output names, and the directory of each.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zel {

class Converter;
struct CommandLine;

// The checks of the writer's options that need the dictionaries (WriterOption::checkValues);
// throws UsageError.
void CheckWriterOptions(const CommandLine& line);

// Sets the options given in the converter's options value, that of line.format.
void ApplyWriterOptions(Converter& converter, const CommandLine& line);

// A UID as it is printed: a value padded with a NUL to even length ends before the NUL.
std::string PrintedUid(const std::string& uid);

// The registered UID that `uid` names, as stored or as printed; empty when none does.
std::string FindSeries(Converter& converter, const std::string& uid);

// "no series <uid>" for each UID that --series, --name or --info names and no series has,
// once each, in the order given.
std::vector<std::string> MissingSeries(Converter& converter, const CommandLine& line);

// The series asked for (every series when none was named), in UID order; applies the
// --name renames. Every UID named must name a series (see MissingSeries).
std::vector<std::string> ChooseSeries(Converter& converter, const CommandLine& line);

// The output root: --output without trailing "/", or the working directory.
std::string OutputRoot(const CommandLine& line);

// Series UID -> output directory (ending in "/"): the root, and with separate directories
// the folder of the series' plan, as the desktop program's output tree lays it out.
std::map<std::string, std::string> MakeJobs(Converter& converter, const std::vector<std::string>& uids,
                                            const std::string& root, bool separateDirectories);

}  // namespace zel
