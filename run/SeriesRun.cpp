#include "run/SeriesRun.h"

#include <wx/log.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "run/ConversionRun.h"

namespace zel {

SeriesRun::SeriesRun(ConversionRun& run, const std::string& uid) : run(&run) {
  result.uid = uid;
  run.GetLog().KeepLinesOf(&result);
}

SeriesRun::~SeriesRun() {
  if (run) run->GetLog().KeepLinesOf(nullptr);
}

bool SeriesRun::ConfirmOverwrite(const std::string& path) {
  if (run && run->IsCancelled()) {
    result.cancelled = true;
    return false;
  }
  std::error_code error;
  if ((run && run->IsOverwritingAll()) || !std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
    return true;
  }
  switch (run ? run->GetContext().AskOverwrite(path) : OverwriteAnswer::No) {
    case OverwriteAnswer::Yes:
      return true;
    case OverwriteAnswer::YesToAll:
      run->OverwriteAll();
      return true;
    case OverwriteAnswer::Cancel:
      run->Cancel();
      result.cancelled = true;
      break;
    case OverwriteAnswer::No:
      break;
  }
  result.kept.push_back(path);
  return false;
}

void SeriesRun::Yield() {
  if (run) run->GetContext().Yield();
}

void SeriesRun::Refuse(const std::string& reason) {
  wxLogError("%s", reason);
  if (result.refused) return;
  result.refused = true;
  result.refusal = reason;
}

void SeriesRun::FileWritten(const std::string& path) { result.written.push_back(path); }

void SeriesRun::FileFailed(const std::string& path, const std::string& reason) {
  result.failed.push_back({path, reason});
}

void SeriesRun::FolderNotMade(const std::string& path, const std::string& reason) {
  auto& folders = result.foldersNotMade;
  if (std::none_of(folders.begin(), folders.end(), [&](const FileProblem& folder) { return folder.path == path; })) {
    folders.push_back({path, reason});
  }
}

SeriesResult SeriesRun::TakeResult() {
  if (run) run->GetLog().KeepLinesOf(nullptr);
  return std::move(result);
}

}  // namespace zel
