#include "cli/ConsoleLog.h"

#include "cli/Console.h"
#include "run/RunLog.h"

#include <algorithm>
#include <string>

namespace zel {

ConsoleLog::ConsoleLog(Console& console) : console(console), previous(wxLog::SetActiveTarget(this)) {}

ConsoleLog::~ConsoleLog() { wxLog::SetActiveTarget(previous); }

void ConsoleLog::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) {
  if (level > wxLOG_Info) return;
  // A UID padded with a NUL to even length keeps its pad in the texts made from it; the
  // pad is not part of the message.
  std::string text = message.utf8_string();
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  if (level <= wxLOG_Error && !IsWarningAsError(info)) ++failures;
  if (level <= wxLOG_Warning) {
    console.Line(text);
  } else {
    console.Status(text);
  }
}

}  // namespace zel
