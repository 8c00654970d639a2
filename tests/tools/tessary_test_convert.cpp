// Converts DICOM files the way "Convert all" does, into the directories the output tree
// lays out under ROOT, and replaces what is there ("Yes to All"). The integration tests
// drive it. Folders are walked with the extension check, files are taken as named.
// FORMAT is a format's key as tessary-convert takes it (spm, meta, bv); the options before
// it set its writer's options, as tessary-convert names them: --header-only and --field NAME
// (meta), --skip-volumes N and --v16 (bv).
// Exit status 1 when anything was reported as an error; every message but the status lines
// is printed on standard error.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "output/BuiltInFormats.h"
#include "output/OutputDirectory.h"
#include "convert/Converter.h"
#include "run/RunContext.h"

namespace {

// Counts the failures among the messages, and prints all but the status lines.
class CountingLog : public zel::ProblemSink {
 public:
  int errors = 0;

  void Say(zel::Problem problem) override {
    if (problem.Fails()) ++errors;
    if (problem.kind != zel::Problem::Kind::Status) std::fprintf(stderr, "%s\n", problem.text.c_str());
  }
};

class ReplaceAll : public zel::RunContext {
 public:
  explicit ReplaceAll(CountingLog& log) : log(log) {}
  zel::OverwriteReply AskOverwrite(const std::string&) override { return zel::OverwriteAnswer::YesToAll; }
  void Report(const zel::Problem& message) override { log.Say(message); }

 private:
  CountingLog& log;
};

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The option of any format called `name`; nullptr when there is none.
const zel::WriterOption* FindWriterOption(const std::string& name) {
  for (const zel::FormatEntry& format : zel::OutputFormats().Entries()) {
    if (const zel::WriterOption* option = format.FindOption(name)) return option;
  }
  return nullptr;
}

// Reads the writer options at argv[first...] into `given`; returns the index of the first
// other argument, -1 for an option that no format has or a value that is missing.
int ReadWriterOptions(int argc, char** argv, int first, zel::GivenOptions& given) {
  int i = first;
  for (; i < argc && std::string(argv[i]).rfind("--", 0) == 0; ++i) {
    const zel::WriterOption* option = FindWriterOption(argv[i] + 2);
    if (!option || (!option->valueName.empty() && i + 1 >= argc)) return -1;
    given.push_back({option->name, option->valueName.empty() ? "" : argv[++i]});
  }
  return i;
}

}  // namespace

int main(int argc, char** argv) {
  zel::RegisterBuiltInFormats();
  zel::GivenOptions options;
  const int format = ReadWriterOptions(argc, argv, 1, options);
  const zel::FormatEntry* chosen = format < 0 || argc - format < 3 ? nullptr : zel::OutputFormats().Find(argv[format]);
  if (!chosen) {
    std::fprintf(stderr, "usage: %s [--header-only] [--field NAME]... [--skip-volumes N] [--v16] FORMAT ROOT PATH...\n",
                 argv[0]);
    return 2;
  }
  argv += format - 1;
  argc -= format - 1;
  CountingLog log;
  zel::Converter converter(chosen->key);
  std::any values = converter.GetFormatOptions();
  chosen->ApplyOptions(values, options);
  converter.SetFormatOptions(std::move(values));
  for (int i = 3; i < argc; ++i) {
    if (std::filesystem::is_directory(argv[i])) {
      for (const std::string& file : FilesIn(argv[i])) converter.AddFile(file.c_str(), true, &log);
    } else {
      converter.AddFile(argv[i], false, &log);
    }
  }
  std::map<std::string, std::string> jobs;
  for (const std::string& uid : converter.GetSeriesList()) {
    jobs[uid] = zel::MakeOutputPath(argv[2], converter.GetOutputFolder(uid), true);
    for (zel::Problem& problem : converter.TakeHeld(uid)) log.Say(std::move(problem));
  }
  ReplaceAll replaceAll(log);
  converter.ConvertAll(jobs, replaceAll);
  return log.errors == 0 ? 0 : 1;
}
