// Captures what the desktop program logs through wxWidgets (the core's messages among it, as
// the program shows them) so that tests can assert the exact texts.
#pragma once

#include <wx/log.h>

#include <string>
#include <vector>

namespace testsupport {

class LogCapture : public wxLog {
 public:
  LogCapture();
  ~LogCapture() override;

  std::vector<std::string> Errors() const;
  std::vector<std::string> Statuses() const;
  std::vector<std::string> All() const { return messages; }
  void Clear();

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;

 private:
  std::vector<std::string> Filter(wxLogLevel wanted) const;
  std::vector<std::pair<wxLogLevel, std::string>> records;
  std::vector<std::string> messages;
  wxLog* previous;
};

}  // namespace testsupport
