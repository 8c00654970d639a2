/*
 * Turns the arguments of one call into a CommandLine, or throws UsageError with the reason. The
 * program's own options and those of the output formats' writers go into one getopt_long table,
 * and the code that comes back tells which kind was met: own options set a field, writer options
 * are collected by name with their values. Single values are checked as they are read; what
 * depends on several options waits for Validate, after the whole line is read, so their order does
 * not matter.
 */
#include "cli/CommandLine.h"

#include <cerrno>
#include <cstdlib>

#include "cli/OfferedFormats.h"

#include <getopt.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace zel {
namespace {

// The codes start at 1000, above every character code, so a long option cannot be mistaken for a
// short one such as 'f'. kFirstWriterOption must stay last: writer option i gets that value plus
// i, so the third one is 1011 + 2 = 1013.
enum LongOnly {
  kFlat = 1000,
  kSeries,
  kName,
  kOverwrite,
  kList,
  kInfo,
  kDump,
  kDumpRaw,
  kAnyExtension,
  kHelp,
  kVersion,
  kFirstWriterOption,  // the writers' options follow, in the order of OfferedWriterOptions
};

const option kOwnOptions[] = {
    {"format", required_argument, nullptr, 'f'},
    {"output", required_argument, nullptr, 'o'},
    {"flat", no_argument, nullptr, kFlat},
    {"series", required_argument, nullptr, kSeries},
    {"name", required_argument, nullptr, kName},
    {"overwrite", required_argument, nullptr, kOverwrite},
    {"list", no_argument, nullptr, kList},
    {"info", required_argument, nullptr, kInfo},
    {"dump", required_argument, nullptr, kDump},
    {"dump-raw", no_argument, nullptr, kDumpRaw},
    {"any-extension", no_argument, nullptr, kAnyExtension},
    {"quiet", no_argument, nullptr, 'q'},
    {"jobs", required_argument, nullptr, 'j'},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
};

// The table getopt_long reads: the program's own options, then the writers' options.
class OptionTable {
 public:
  OptionTable() : writerOptions(OfferedWriterOptions()) {
    table.assign(std::begin(kOwnOptions), std::end(kOwnOptions));
    for (size_t i = 0; i < writerOptions.size(); ++i) {
      const WriterOption& writerOption = *writerOptions[i].option;
      for (const option& own : kOwnOptions) {
        if (writerOption.name == own.name) throw std::logic_error("writer option --" + writerOption.name + " is taken");
      }
      // The entry points into the WriterOption's own name string, so that option must outlive this
      // table. An option without a value name is a plain flag.
      table.push_back({writerOption.name.c_str(), writerOption.valueName.empty() ? no_argument : required_argument,
                       nullptr, kFirstWriterOption + static_cast<int>(i)});
    }
    table.push_back({nullptr, 0, nullptr, 0});
  }

  const option* Options() const { return table.data(); }
  // The writer option that getopt_long's `code` stands for; nullptr for the program's own.
  const WriterOption* WriterOptionOf(int code) const {
    const size_t index = static_cast<size_t>(code - kFirstWriterOption);
    return code >= kFirstWriterOption && index < writerOptions.size() ? writerOptions[index].option : nullptr;
  }
  // Every writer option, in the order of --help.
  const std::vector<OfferedOption>& WriterOptions() const { return writerOptions; }

 private:
  std::vector<OfferedOption> writerOptions;
  std::vector<option> table;
};

std::string Format(const std::string& key) {
  if (!OutputFormats().Find(key))
    throw UsageError("unknown format '" + key + "' (use " + Alternatives(FormatKeys()) + ")");
  return key;
}

OverwritePolicy::Mode Overwrite(const std::string& name) {
  if (name == "ask") return OverwritePolicy::Mode::Ask;
  if (name == "always") return OverwritePolicy::Mode::Always;
  if (name == "never") return OverwritePolicy::Mode::Never;
  throw UsageError("unknown overwrite answer '" + name + "' (use ask, always or never)");
}

// An option without checkValue takes any value; a check returns an empty text when the value is
// good. Repeated options are all kept, in the order given.
void ReadWriterOption(CommandLine& line, const WriterOption& option, const std::string& value) {
  if (option.checkValue) {
    std::string problem = option.checkValue(value);
    if (!problem.empty()) throw UsageError(problem);
  }
  line.writerOptions.push_back({option.name, value});
}

// strtoul alone would let too much through: it stops at the first non-digit ("8x"), wraps a
// negative number and reports overflow only in errno, which is therefore cleared first. Zero is
// refused, so CommandLine::jobs == 0 can only mean that --jobs was not given.
unsigned Jobs(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const unsigned long jobs = std::strtoul(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || text[0] == '-' || errno != 0 || jobs < 1 || jobs > 1024)
    throw UsageError("--jobs needs a number from 1 to 1024, not '" + text + "'");
  return static_cast<unsigned>(jobs);
}

// Splits at the first '=', so "1.2=a=b" gives the UID "1.2" and the name "a=b". An empty name
// passes; an empty UID does not.
std::pair<std::string, std::string> Name(const std::string& text) {
  size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) throw UsageError("--name needs UID=NAME, not '" + text + "'");
  return {text.substr(0, equals), text.substr(equals + 1)};
}

// Convert doubles as "no task chosen yet". Repeating the same task is accepted, and a later --info
// or --dump value then replaces the earlier one.
void SetTask(CommandLine& line, CommandLine::Task task) {
  if (line.task != CommandLine::Task::Convert && line.task != task) {
    throw UsageError("choose one of --list, --info and --dump");
  }
  line.task = task;
}

// The option the parser stopped at, as the user wrote it.
std::string Offending(char** argv) {
  // An unknown short option leaves its letter in optopt, which matters in a group such as -qx,
  // where argv would show the whole group. An unknown long option leaves 0 there.
  if (optopt > 0 && optopt < 256) return std::string("-") + static_cast<char>(optopt);
  return argv[optind - 1];
}

bool Given(const CommandLine& line, const WriterOption& option) {
  return !GivenValues(line.writerOptions, option.name).empty();
}

// Combinations that cannot mean what the user wants.
void Validate(const CommandLine& line, const OptionTable& table) {
  const FormatEntry* chosen = OutputFormats().Find(line.format);
  for (const OfferedOption& offered : table.WriterOptions()) {
    if (offered.format != chosen && Given(line, *offered.option)) {
      throw UsageError("--" + offered.option->name + " needs --format " + offered.format->key);
    }
  }
  // --dump brings its file as its own value, so it must leave before the test for missing paths.
  if (line.task == CommandLine::Task::Dump) {
    if (!line.paths.empty()) throw UsageError("--dump takes one file and no other paths");
    return;
  }
  if (line.dumpRaw) throw UsageError("--dump-raw needs --dump");
  if (line.paths.empty()) throw UsageError("no file or folder given");
}

CommandLine Only(CommandLine::Task task) {
  CommandLine line;
  line.task = task;
  return line;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  const OptionTable table;
  CommandLine line;
  line.format = OutputFormats().FirstKey();
  opterr = 0;
  optind = 0;  // 0 restarts the scan, so that the parser can run more than once in a process
  for (;;) {
    // The leading ':' makes a missing value come back as ':' rather than '?', so the two errors
    // get different texts.
    int code = getopt_long(argc, argv, ":f:o:qj:", table.Options(), nullptr);
    if (code == -1) break;
    std::string value = optarg ? optarg : "";
    if (const WriterOption* writerOption = table.WriterOptionOf(code)) {
      ReadWriterOption(line, *writerOption, value);
      continue;
    }
    switch (code) {
      case 'f': line.format = Format(value); break;
      case 'o':
        if (value.empty()) throw UsageError("--output needs a folder");
        line.outputDir = value;
        break;
      case 'q': line.quiet = true; break;
      case 'j': line.jobs = Jobs(value); break;
      case kFlat: line.flat = true; break;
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
      case kDumpRaw: line.dumpRaw = true; break;
      case kAnyExtension: line.anyExtension = true; break;
      // Returns at once: what follows is not read and Validate is not run, so --help needs no
      // path. A bad option before it has already thrown.
      case kHelp: return Only(CommandLine::Task::Help);
      case kVersion: return Only(CommandLine::Task::Version);
      case ':': throw UsageError(std::string("option '") + argv[optind - 1] + "' needs a value");
      default: throw UsageError("unknown option '" + Offending(argv) + "'");
    }
  }
  // By default getopt_long has moved the other arguments behind the options by now, so paths may
  // stand anywhere on the line.
  for (int i = optind; i < argc; ++i) line.paths.push_back(argv[i]);
  Validate(line, table);
  for (const OfferedOption& offered : table.WriterOptions()) {
    line.besideInputs = line.besideInputs || (offered.option->besideInputs && Given(line, *offered.option));
  }
  return line;
}

}  // namespace zel
