// The log target of the command-line tool: the core's error texts on standard error, its
// status texts there too unless --quiet, each as the core wrote it. It counts the failures,
// so that the tool can tell whether adding and choosing the files went cleanly.
#pragma once

#include <wx/log.h>

namespace zel {

class Console;

class ConsoleLog : public wxLog {
 public:
  explicit ConsoleLog(Console& console);
  ~ConsoleLog() override;
  ConsoleLog(const ConsoleLog&) = delete;
  ConsoleLog& operator=(const ConsoleLog&) = delete;

  // Error lines logged so far, without those the core marks as warnings.
  int Failures() const { return failures; }

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;

 private:
  Console& console;
  int failures = 0;
  wxLog* previous;
};

}  // namespace zel
