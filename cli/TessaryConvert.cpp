/*
 * Takes the program from its arguments to its exit status. RunTessaryConvert parses the line and
 * answers help and version itself; Run does the rest, from dumping one file to reading the inputs,
 * choosing series and then printing information, listing or converting. Problems the series hold
 * are shown after each step that may raise them, so that they are out before the exit status is
 * worked out.
 */
#include "cli/TessaryConvert.h"

#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/ConsoleLog.h"
#include "cli/ConversionRun.h"
#include "cli/HeaderDump.h"
#include "cli/InputFiles.h"
#include "cli/InputIntake.h"
#include "cli/OverwritePolicy.h"
#include "cli/SeriesChoice.h"
#include "cli/SeriesListing.h"
#include "cli/UsageText.h"
#include "convert/Converter.h"
#include "convert/ProgramLocale.h"
#include "run/UsableCores.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace {

using zel::CommandLine;

const int kDone = 0;
const int kFailed = 1;
const int kBadUsage = 2;

int ReportUsage(const std::string& message) {
  std::fprintf(stderr, "tessary-convert: %s\nTry 'tessary-convert --help' for more information.\n", message.c_str());
  return kBadUsage;
}

// Results go to standard output, while the console writes to standard error, so a redirected
// listing holds no messages.
void PrintLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
}

// Without --overwrite: ask when the answers can come from a terminal, else keep every
// existing file.
zel::OverwritePolicy::Mode OverwriteMode(const CommandLine& line) {
  if (line.overwriteGiven) return line.overwrite;
  return isatty(STDIN_FILENO) ? zel::OverwritePolicy::Mode::Ask : zel::OverwritePolicy::Mode::Never;
}

int Run(const CommandLine& line) {
  zel::Console console(stderr, line.quiet);
  zel::ConsoleLog log(console);
  // A dump reads one file and needs no converter, so it returns before the writer options are
  // checked or inputs collected.
  if (line.task == CommandLine::Task::Dump) {
    const zel::CsaBytes csaBytes = line.dumpRaw ? zel::CsaBytes::Raw : zel::CsaBytes::Decoded;
    return zel::PrintHeaderDump(line.dumpFile, csaBytes, log) ? kDone : kFailed;
  }

  // Comes before the inputs are collected, so that a bad option value ends the call before any
  // folder is searched. The UsageError is caught in RunTessaryConvert.
  zel::CheckWriterOptions(line);
  zel::InputFiles inputs = zel::CollectInputFiles(line.paths, line.anyExtension);
  for (const std::string& problem : inputs.problems) console.Line(problem);

  // Files beside the DICOM files: the desktop program turns separate directories off then.
  const bool separate = !line.flat && !line.besideInputs;
  zel::Converter converter(line.format);
  // Must precede the first question about output files: setting options replaces the writer but
  // leaves file lists already made as they are.
  zel::ApplyWriterOptions(converter, line);
  converter.SetSeparateDirectories(separate);
  // A count of 0 selects the usable cores; the same number serves reading the inputs and
  // converting.
  const unsigned workers = line.jobs > 0 ? line.jobs : zel::UsableCores();
  const zel::Intake intake = zel::AddInputFiles(converter, inputs, console, log, workers);
  const int refused = intake.refused;
  for (const std::string& folder : intake.emptyFolders) console.Line(folder);
  if (converter.GetSeriesList().empty()) {
    console.Line("No DICOM series found.");
    return kFailed;
  }
  // Said once, after what the task prints; the listing on standard output stays as it is.
  auto reportSkipped = [&] {
    if (intake.skipped > 0) console.Status(zel::SkippedText(intake.skipped));
  };
  // A UID that names no series is no misuse: the call was well formed, the files lack it.
  const std::vector<std::string> missing = zel::MissingSeries(converter, line);
  if (!missing.empty()) {
    // Every missing UID is named before giving up, and nothing has been renamed or written by
    // then.
    for (const std::string& text : missing) console.Line(text);
    reportSkipped();
    return kFailed;
  }
  // Runs for the Info task as well, although only the listing and the conversion use the result.
  std::vector<std::string> uids = zel::ChooseSeries(converter, line);
  log.Show(converter.TakeHeld());

  // Nothing refused, every argument found, every folder with DICOM files.
  auto clean = [&] { return log.Failures() == 0 && inputs.problems.empty() && intake.emptyFolders.empty(); };
  if (line.task == CommandLine::Task::Info) {
    // The lookup cannot come back empty here, since MissingSeries also checked infoUid.
    const std::vector<std::string> info = converter.GetStringInfo(zel::FindSeries(converter, line.infoUid));
    log.Show(converter.TakeHeld());
    PrintLines(info);
    reportSkipped();
    return clean() ? kDone : kFailed;
  }
  auto jobs = zel::MakeJobs(converter, uids, zel::OutputRoot(line), separate);
  log.Show(converter.TakeHeld());
  if (line.task == CommandLine::Task::List) {
    const std::vector<std::string> listing = zel::ListSeries(converter, jobs, line.besideInputs);
    log.Show(converter.TakeHeld());
    PrintLines(listing);
    reportSkipped();
    return clean() ? kDone : kFailed;
  }

  // What the run itself did comes from its result.
  const bool cleanBefore = clean();
  zel::OverwritePolicy policy(OverwriteMode(line), line.overwriteGiven, console, std::cin);
  zel::RunSummary run = zel::RunConversion(converter, jobs, console, log, policy, workers);
  console.Status(zel::SummaryText(run, refused));
  reportSkipped();

  return cleanBefore && run.AllWritten() ? kDone : kFailed;
}

}  // namespace

int zel::RunTessaryConvert(int argc, char** argv) {
  zel::UseProgramLocale();
  CommandLine line;
  try {
    line = zel::ParseCommandLine(argc, argv);
  } catch (const zel::UsageError& error) {
    return ReportUsage(error.what());
  }
  if (line.task == CommandLine::Task::Help) {
    std::fputs(zel::UsageText().c_str(), stdout);
    return kDone;
  }
  if (line.task == CommandLine::Task::Version) {
    std::printf("tessary-convert %s\n", TESSARY_VERSION);
    return kDone;
  }
  try {
    // Needs its own handler because the writer option checks throw only once Run has started; both
    // handlers end in status 2.
    return Run(line);
  } catch (const zel::UsageError& error) {
    return ReportUsage(error.what());
  }
}
