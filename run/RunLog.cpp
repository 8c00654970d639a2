/*
 * Installs itself as the thread's log target, copies the grave lines into the current series'
 * result and passes every record on. A key stored in the record itself tells DoLogRecord that an
 * error-level line counts as a warning.
 */
#include "run/RunLog.h"

#include <wx/thread.h>

#include "run/RunResult.h"

namespace zel {
namespace {

const char* const kWarningKey = "tessary.warning";

}  // namespace

RunLog::RunLog(wxLog* target)
    : target(target),
      mainThread(wxThread::IsMain()),
      replaced(mainThread ? wxLog::SetActiveTarget(this) : wxLog::SetThreadActiveTarget(this)) {}

RunLog::~RunLog() {
  if (mainThread) {
    wxLog::SetActiveTarget(replaced);
  } else {
    wxLog::SetThreadActiveTarget(replaced);
  }
}

void RunLog::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) {
  // wxWidgets numbers graver levels lower, so this takes warnings, errors and fatal errors.
  if (series && level <= wxLOG_Warning) {
    const bool error = level <= wxLOG_Error && !IsWarningAsError(info);
    (error ? series->errors : series->warnings).push_back(message.utf8_string());
  }
  if (target) target->LogRecord(level, message, info);
}

void LogWarningAsError(const std::string& text) {
  // A wxLogger built directly skips the level test that the wxLogError macro makes.
  if (!wxLog::IsLevelEnabled(wxLOG_Error, wxLOG_COMPONENT)) return;
  wxLogger(wxLOG_Error, __FILE__, __LINE__, __WXFUNCTION__, wxLOG_COMPONENT)
      .Store(kWarningKey, static_cast<wxUIntPtr>(1))
      .Log("%s", text);
}

bool IsWarningAsError(const wxLogRecordInfo& info) {
  wxUIntPtr value = 0;
  return info.GetNumValue(kWarningKey, &value) && value == 1;
}

}  // namespace zel
