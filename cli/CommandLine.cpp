#include "cli/CommandLine.h"

#include <getopt.h>

#include <climits>
#include <cstdlib>

namespace zel {
namespace {

enum LongOnly {
  kFlat = 1000,
  kSkipVolumes,
  kV16,
  kHeaderOnly,
  kField,
  kSeries,
  kName,
  kOverwrite,
  kList,
  kInfo,
  kDump,
  kAnyExtension,
  kHelp,
  kVersion,
};

const option kOptions[] = {
    {"format", required_argument, nullptr, 'f'},
    {"output", required_argument, nullptr, 'o'},
    {"flat", no_argument, nullptr, kFlat},
    {"skip-volumes", required_argument, nullptr, kSkipVolumes},
    {"v16", no_argument, nullptr, kV16},
    {"header-only", no_argument, nullptr, kHeaderOnly},
    {"field", required_argument, nullptr, kField},
    {"series", required_argument, nullptr, kSeries},
    {"name", required_argument, nullptr, kName},
    {"overwrite", required_argument, nullptr, kOverwrite},
    {"list", no_argument, nullptr, kList},
    {"info", required_argument, nullptr, kInfo},
    {"dump", required_argument, nullptr, kDump},
    {"any-extension", no_argument, nullptr, kAnyExtension},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

int Format(const std::string& name) {
  if (name == "spm") return 0;
  if (name == "meta") return 1;
  if (name == "bv") return 2;
  throw UsageError("unknown format '" + name + "' (use spm, meta or bv)");
}

OverwritePolicy::Mode Overwrite(const std::string& name) {
  if (name == "ask") return OverwritePolicy::Mode::Ask;
  if (name == "always") return OverwritePolicy::Mode::Always;
  if (name == "never") return OverwritePolicy::Mode::Never;
  throw UsageError("unknown overwrite answer '" + name + "' (use ask, always or never)");
}

int Count(const std::string& text) {
  char* end = nullptr;
  long value = text.empty() ? -1 : std::strtol(text.c_str(), &end, 10);
  if (value < 0 || value > INT_MAX || *end != '\0') {
    throw UsageError("--skip-volumes needs a whole number of 0 or more, not '" + text + "'");
  }
  return static_cast<int>(value);
}

std::pair<std::string, std::string> Name(const std::string& text) {
  size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) throw UsageError("--name needs UID=NAME, not '" + text + "'");
  return {text.substr(0, equals), text.substr(equals + 1)};
}

void SetTask(CommandLine& line, CommandLine::Task task) {
  if (line.task != CommandLine::Task::Convert && line.task != task) {
    throw UsageError("choose one of --list, --info and --dump");
  }
  line.task = task;
}

// The option the parser stopped at, as the user wrote it.
std::string Offending(char** argv) {
  if (optopt > 0 && optopt < 256) return std::string("-") + static_cast<char>(optopt);
  return argv[optind - 1];
}

void Check(bool allowed, const char* option, const char* format) {
  if (!allowed) throw UsageError(std::string(option) + " needs --format " + format);
}

// Combinations that cannot mean what the user wants.
void Validate(const CommandLine& line, bool skipGiven) {
  Check(!skipGiven || line.format == 2, "--skip-volumes", "bv");
  Check(!line.v16 || line.format == 2, "--v16", "bv");
  Check(!line.headerOnly || line.format == 1, "--header-only", "meta");
  Check(line.fields.empty() || line.format == 1, "--field", "meta");
  if (line.task == CommandLine::Task::Dump) {
    if (!line.paths.empty()) throw UsageError("--dump takes one file and no other paths");
    return;
  }
  if (line.paths.empty()) throw UsageError("no file or folder given");
}

CommandLine Only(CommandLine::Task task) {
  CommandLine line;
  line.task = task;
  return line;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  bool skipGiven = false;
  opterr = 0;
  optind = 0;  // 0 restarts the scan, so that the parser can run more than once in a process
  for (;;) {
    int code = getopt_long(argc, argv, ":f:o:q", kOptions, nullptr);
    if (code == -1) break;
    std::string value = optarg ? optarg : "";
    switch (code) {
      case 'f': line.format = Format(value); break;
      case 'o':
        if (value.empty()) throw UsageError("--output needs a folder");
        line.outputDir = value;
        break;
      case 'q': line.quiet = true; break;
      case kFlat: line.flat = true; break;
      case kSkipVolumes:
        line.skipVolumes = Count(value);
        skipGiven = true;
        break;
      case kV16: line.v16 = true; break;
      case kHeaderOnly: line.headerOnly = true; break;
      case kField: line.fields.push_back(value); break;
      case kSeries: line.series.push_back(value); break;
      case kName: line.names.push_back(Name(value)); break;
      case kOverwrite:
        line.overwrite = Overwrite(value);
        line.overwriteGiven = true;
        break;
      case kList: SetTask(line, CommandLine::Task::List); break;
      case kInfo:
        SetTask(line, CommandLine::Task::Info);
        line.infoUid = value;
        break;
      case kDump:
        SetTask(line, CommandLine::Task::Dump);
        line.dumpFile = value;
        break;
      case kAnyExtension: line.anyExtension = true; break;
      case kHelp: return Only(CommandLine::Task::Help);
      case kVersion: return Only(CommandLine::Task::Version);
      case ':': throw UsageError(std::string("option '") + argv[optind - 1] + "' needs a value");
      default: throw UsageError("unknown option '" + Offending(argv) + "'");
    }
  }
  for (int i = optind; i < argc; ++i) line.paths.push_back(argv[i]);
  Validate(line, skipGiven);
  return line;
}

std::string UsageText() {
  return "Usage: tessary-convert [options] PATH...\n"
         "Converts the DICOM series found in the files and folders named into SPM Analyze,\n"
         "MetaImage or BrainVoyager files. Folders are searched recursively for files named\n"
         "*.dcm or without an extension.\n"
         "\n"
         "  -f, --format spm|meta|bv   output format (default spm)\n"
         "  -o, --output DIR           output root folder (default: the working directory)\n"
         "      --flat                 write every series into the output root instead of\n"
         "                             SUBJECT/STUDY_SERIES folders\n"
         "      --skip-volumes N       BrainVoyager: leave out the first N volumes of a\n"
         "                             functional series\n"
         "      --v16                  BrainVoyager: also write the .v16 file of an anatomical\n"
         "                             series\n"
         "      --header-only          MetaImage: write only headers that point at the DICOM\n"
         "                             files, beside them\n"
         "      --field NAME           MetaImage: copy the element NAME into every header\n"
         "                             (repeatable; names as in the data dictionary)\n"
         "      --series UID           convert only this series (repeatable)\n"
         "      --name UID=NAME        output name of a series\n"
         "      --overwrite ask|always|never\n"
         "                             what to do with existing output files (default: ask\n"
         "                             when reading from a terminal, never otherwise)\n"
         "      --any-extension        take every file in a folder, whatever its name\n"
         "      --list                 list the series found and the files each would give\n"
         "      --info UID             print the information text of a series\n"
         "      --dump FILE            print the elements of one DICOM file\n"
         "  -q, --quiet                print errors and questions only\n"
         "      --help                 print this text\n"
         "      --version              print the version\n"
         "\n"
         "Exit status: 0 when everything asked for was written, 1 when a file or series\n"
         "was refused or an output file could not be written, 2 on bad usage.\n";
}

}  // namespace zel
