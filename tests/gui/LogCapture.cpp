/*
 * Makes itself the active wxWidgets log target for as long as the object lives and keeps each
 * record twice: with its level, for Filter, and as plain text in order of arrival.
 */
#include "LogCapture.h"

namespace testsupport {

LogCapture::LogCapture() : previous(wxLog::SetActiveTarget(this)) {}

// Nested captures must end in reverse order, or the wrong target becomes active again.
LogCapture::~LogCapture() { wxLog::SetActiveTarget(previous); }

void LogCapture::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) {
  std::string text = message.utf8_string();
  records.emplace_back(level, text);
  messages.push_back(text);
}

std::vector<std::string> LogCapture::Filter(wxLogLevel wanted) const {
  std::vector<std::string> out;
  for (const auto& record : records)
    if (record.first == wanted) out.push_back(record.second);
  return out;
}

std::vector<std::string> LogCapture::Errors() const { return Filter(wxLOG_Error); }

std::vector<std::string> LogCapture::Statuses() const { return Filter(wxLOG_Status); }

void LogCapture::Clear() {
  records.clear();
  messages.clear();
}

}  // namespace testsupport
