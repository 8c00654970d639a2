#include "cli/ConsoleLog.h"

#include "cli/Console.h"

namespace zel {

ConsoleLog::ConsoleLog(Console& console) : console(console), previous(wxLog::SetActiveTarget(this)) {}

ConsoleLog::~ConsoleLog() { wxLog::SetActiveTarget(previous); }

void ConsoleLog::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) {
  std::string text = message.utf8_string();
  bool isError = level <= wxLOG_Warning;
  if (isError && level <= wxLOG_Error && text.rfind("Warning: ", 0) != 0) ++failures;
  if (observer) observer(isError, text);
  if (isError) {
    console.Line(text);
  } else if (level <= wxLOG_Info) {
    console.Status(text);
  }
}

}  // namespace zel
