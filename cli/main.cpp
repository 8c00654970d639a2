// tessary-convert: converts DICOM series from the command line with the same core, and so
// the same files and messages, as the desktop program.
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
#include "dicom/DicomFile.h"
#include "series/Converter.h"
#include "series/UserInteraction.h"

#include <wx/init.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <langinfo.h>

namespace {

using zel::CommandLine;

const int kDone = 0;
const int kFailed = 1;
const int kBadUsage = 2;

int ReportUsage(const std::string& message) {
  std::fprintf(stderr, "tessary-convert: %s\nTry 'tessary-convert --help' for more information.\n", message.c_str());
  return kBadUsage;
}

// wxWidgets turns the core's byte strings into its own strings through the C library's
// locale; with UTF-8 there, paths and values with any bytes come out as they went in.
void UseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

void PrintLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
}

// The viewer's element list of one file. The text of a file whose structure cannot be read
// would be noise; a readable data set that lacks an identifier is still listed.
int Dump(const std::string& path, zel::Console& console) {
  zel::DicomFile file(path);
  bool readable = true;
  if (file.HasError()) {
    std::string error = file.GetErrorText();
    console.Line(path + ": " + error);
    readable = error == "Unable to find series UID." || error == "Unable to find instance UID." ||
               error == "Unable to find instance number.";
  }
  if (readable) PrintLines(zel::FormatElementList(file.GetElementList()));
  return file.HasError() ? kFailed : kDone;
}

std::string Plural(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string SummaryLine(const zel::RunSummary& run, int refused) {
  std::string line = Plural(run.seriesConverted, "series", "series") + " converted, " +
                     Plural(run.filesWritten, "file", "files") + " written, " +
                     Plural(run.filesKept, "file", "files") + " skipped, " +
                     Plural(refused, "file", "files") + " refused";
  if (run.seriesFailed) line += ", " + Plural(run.seriesFailed, "series", "series") + " failed";
  if (run.filesMissing) line += ", " + Plural(run.filesMissing, "file", "files") + " not written";
  if (run.cancelled) line += " (cancelled)";
  return line + ".";
}

int Run(const CommandLine& line) {
  zel::Console console(stderr, line.quiet);
  zel::ConsoleLog log(console);
  if (line.task == CommandLine::Task::Dump) return Dump(line.dumpFile, console);

  zel::CheckFieldNames(line.fields);
  zel::InputFiles inputs = zel::CollectInputFiles(line.paths, line.anyExtension);
  for (const std::string& problem : inputs.problems) console.Line(problem);

  zel::Converter converter(line.format);
  zel::ApplyWriterOptions(converter, line);
  int refused = zel::AddInputFiles(converter, inputs, console, log);
  if (converter.GetSeriesList().empty()) {
    console.Line("No DICOM series found.");
    return kFailed;
  }
  std::vector<std::string> uids = zel::ChooseSeries(converter, line);

  if (line.task == CommandLine::Task::Info) {
    PrintLines(converter.GetStringInfo(zel::FindSeries(converter, line.infoUid, "--info")));
    return log.Failures() ? kFailed : kDone;
  }
  // Headers beside the DICOM files: the desktop program turns separate directories off then.
  bool separate = !line.flat && !line.headerOnly;
  auto jobs = zel::MakeJobs(converter, uids, zel::OutputRoot(line), separate);
  if (line.task == CommandLine::Task::List) {
    PrintLines(zel::ListSeries(converter, jobs, line.headerOnly));
    return log.Failures() ? kFailed : kDone;
  }

  zel::OverwritePolicy::Mode mode = line.overwrite;
  if (!line.overwriteGiven) mode = isatty(STDIN_FILENO) ? zel::OverwritePolicy::Mode::Ask : zel::OverwritePolicy::Mode::Never;
  zel::OverwritePolicy policy(mode, console, std::cin);
  zel::SetUserInteraction(&policy);
  zel::RunSummary run = zel::RunConversion(converter, jobs, line.headerOnly, console, log, policy);
  zel::SetUserInteraction(nullptr);
  console.Status(SummaryLine(run, refused));

  bool clean = log.Failures() == 0 && inputs.problems.empty() && run.filesMissing == 0 && !run.cancelled;
  return clean ? kDone : kFailed;
}

}  // namespace

int main(int argc, char** argv) {
  UseUtf8Locale();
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
  wxInitializer initializer;
  if (!initializer.IsOk()) {
    std::fprintf(stderr, "tessary-convert: cannot initialise wxWidgets\n");
    return kFailed;
  }
  try {
    return Run(line);
  } catch (const zel::UsageError& error) {
    return ReportUsage(error.what());
  }
}
