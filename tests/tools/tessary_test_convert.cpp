// Converts DICOM files the way "Convert all" does, into the directories the output tree
// lays out under ROOT, and replaces what is there ("Yes to All"). The integration tests
// drive it. Folders are walked with the extension check, files are taken as named.
// Options before FORMAT set the writer's options: --header-only and --field NAME
// (MetaImage), --skip-volumes N and --v16 (BrainVoyager).
// Exit status 1 when anything was reported as an error.
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "output/BvOutputter.h"
#include "output/MetaOutputter.h"
#include "output/OutputDirectory.h"
#include "series/Converter.h"
#include "series/RunLog.h"
#include "series/RunContext.h"

namespace {

class ReplaceAll : public zel::RunContext {
 public:
  zel::OverwriteAnswer AskOverwrite(const std::string&) override { return zel::OverwriteAnswer::YesToAll; }
};

class CountingLog : public wxLogStderr {
 public:
  int errors = 0;

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override {
    // Warnings the core logs at error level fail nothing.
    if (level <= wxLOG_Error && !zel::IsWarningAsError(info)) ++errors;
    if (level != wxLOG_Status) wxLogStderr::DoLogRecord(level, message, info);
  }
};

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

struct WriterOptions {
  bool headerOnly = false;
  std::vector<std::string> fields;
  int skipVolumes = 0;
  bool saveV16 = false;

  // Reads the options at argv[first...]; returns the index of the first other argument.
  int Read(int argc, char** argv, int first) {
    int i = first;
    for (; i < argc && std::string(argv[i]).rfind("--", 0) == 0; ++i) {
      const std::string option = argv[i];
      if (option == "--header-only") {
        headerOnly = true;
      } else if (option == "--v16") {
        saveV16 = true;
      } else if (option == "--field" && i + 1 < argc) {
        fields.push_back(argv[++i]);
      } else if (option == "--skip-volumes" && i + 1 < argc) {
        skipVolumes = std::atoi(argv[++i]);
      } else {
        return -1;
      }
    }
    return i;
  }

  void Apply(zel::Outputter* outputter) const {
    if (auto* meta = dynamic_cast<zel::MetaOutputter*>(outputter)) {
      meta->headerOnly = headerOnly;
      meta->extraFields = fields;
    }
    if (auto* bv = dynamic_cast<zel::BvOutputter*>(outputter)) {
      bv->skipVolumes = skipVolumes;
      bv->saveV16 = saveV16;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  WriterOptions options;
  const int format = options.Read(argc, argv, 1);
  if (format < 0 || argc - format < 3) {
    std::fprintf(stderr, "usage: %s [--header-only] [--field NAME]... [--skip-volumes N] [--v16] FORMAT ROOT PATH...\n",
                 argv[0]);
    return 2;
  }
  argv += format - 1;
  argc -= format - 1;
  wxInitializer initializer;
  if (!initializer.IsOk()) return 1;
  CountingLog* log = new CountingLog;
  delete wxLog::SetActiveTarget(log);

  zel::Converter converter(std::atoi(argv[1]));
  options.Apply(converter.outputter);
  for (int i = 3; i < argc; ++i) {
    if (std::filesystem::is_directory(argv[i])) {
      for (const std::string& file : FilesIn(argv[i])) converter.AddFile(file.c_str(), true);
    } else {
      converter.AddFile(argv[i], false);
    }
  }
  std::map<std::string, std::string> jobs;
  for (const std::string& uid : converter.GetSeriesList()) {
    jobs[uid] = zel::MakeOutputPath(argv[2], zel::GetOutputDirectory(converter.GetSeriesFiles(uid)), true);
  }
  ReplaceAll replaceAll;
  converter.ConvertAll(jobs, replaceAll);
  return log->errors == 0 ? 0 : 1;
}
