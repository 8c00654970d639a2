// The log target of a conversion run on the thread it runs on: every record goes on to the
// run's own target, and the error and warning lines of the series being written are kept
// in its result. Installed for the lifetime of the object: on the main thread as the active
// target, on any other thread as that thread's target, and the target it replaced comes
// back afterwards. It never flushes the run's target; whoever owns that target does, as
// before the run.
#pragma once

#include <wx/log.h>

#include <string>

namespace zel {

struct SeriesResult;

class RunLog : public wxLog {
 public:
  // `target`: where every record goes; null drops them.
  explicit RunLog(wxLog* target);
  ~RunLog() override;
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  // The series whose lines are kept from now on; null: none.
  void KeepLinesOf(SeriesResult* series) { this->series = series; }

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;

 private:
  wxLog* target;
  SeriesResult* series = nullptr;
  bool mainThread;
  wxLog* replaced;
};

// Logs `text` at error level, shown as every error is shown, but marked as a warning: it
// does not fail the series it is logged for.
void LogWarningAsError(const std::string& text);
// Whether a record was logged by LogWarningAsError.
bool IsWarningAsError(const wxLogRecordInfo& info);

}  // namespace zel
