// The log target of the command-line tool: the core's error texts on standard error, its
// status texts there too unless --quiet, each as the core wrote it. An observer sees every
// text first, so that the run can follow which series the core is working on.
#pragma once

#include <wx/log.h>

#include <functional>
#include <string>

namespace zel {

class Console;

class ConsoleLog : public wxLog {
 public:
  using Observer = std::function<void(bool isError, const std::string& text)>;

  explicit ConsoleLog(Console& console);
  ~ConsoleLog() override;
  ConsoleLog(const ConsoleLog&) = delete;
  ConsoleLog& operator=(const ConsoleLog&) = delete;

  void SetObserver(Observer observer) { this->observer = std::move(observer); }
  // Errors logged so far that report a failure (not the core's "Warning: ..." texts).
  int Failures() const { return failures; }

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;

 private:
  Console& console;
  Observer observer;
  int failures = 0;
  wxLog* previous;
};

}  // namespace zel
