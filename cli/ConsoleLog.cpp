#include "cli/ConsoleLog.h"

#include "cli/Console.h"

#include <algorithm>

namespace zel {

ConsoleLog::ConsoleLog(Console& console) : console(console), previous(wxLog::SetActiveTarget(this)) {}

ConsoleLog::~ConsoleLog() { wxLog::SetActiveTarget(previous); }

void ConsoleLog::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) {
  if (level > wxLOG_Info) return;
  // A UID padded with a NUL to even length keeps its pad in the texts made from it; the
  // pad is not part of the message.
  std::string text = message.utf8_string();
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  Kind kind = Kind::Status;
  if (level <= wxLOG_Error && text.rfind("Warning: ", 0) != 0) {
    kind = Kind::Failure;
  } else if (level <= wxLOG_Warning) {
    kind = Kind::Warning;
  }
  if (kind == Kind::Failure) ++failures;
  if (observer) observer(kind, text);
  if (kind == Kind::Status) {
    console.Status(text);
  } else {
    console.Line(text);
  }
}

}  // namespace zel
