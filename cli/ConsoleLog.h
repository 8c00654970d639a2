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
  // Failures are the error texts; the core's texts starting with "Warning: " are errors
  // only in name, and status texts report progress.
  enum class Kind { Status, Warning, Failure };
  using Observer = std::function<void(Kind kind, const std::string& text)>;

  explicit ConsoleLog(Console& console);
  ~ConsoleLog() override;
  ConsoleLog(const ConsoleLog&) = delete;
  ConsoleLog& operator=(const ConsoleLog&) = delete;

  void SetObserver(Observer observer) { this->observer = std::move(observer); }
  // Failures logged so far.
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
