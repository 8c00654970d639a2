// Converts DICOM files the way "Convert all" does, into the directories the output tree
// lays out under ROOT, and replaces what is there ("Yes to All"). The integration tests
// drive it. Folders are walked with the extension check, files are taken as named.
// Exit status 1 when anything was reported as an error.
#include <wx/defs.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "output/OutputDirectory.h"
#include "series/Converter.h"
#include "series/UserInteraction.h"

namespace {

class ReplaceAll : public zel::UserInteraction {
 public:
  int AskOverwrite(const std::string&) override { return wxID_YESTOALL; }
};

class CountingLog : public wxLogStderr {
 public:
  int errors = 0;

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override {
    if (level <= wxLOG_Error) ++errors;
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s FORMAT ROOT PATH...\n", argv[0]);
    return 2;
  }
  wxInitializer initializer;
  if (!initializer.IsOk()) return 1;
  CountingLog* log = new CountingLog;
  delete wxLog::SetActiveTarget(log);
  ReplaceAll replaceAll;
  zel::SetUserInteraction(&replaceAll);

  zel::Converter converter(std::atoi(argv[1]));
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
  converter.ConvertAll(jobs);
  const int errors = log->errors;
  zel::SetUserInteraction(nullptr);
  return errors == 0 ? 0 : 1;
}
