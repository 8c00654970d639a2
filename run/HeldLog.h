// The log records of work done ahead on another thread, held to be passed on later, where the
// work's turn comes.
#pragma once

#include <wx/log.h>

#include <vector>

namespace zel {

class HeldLog : public wxLog {
 public:
  struct Record {
    wxLogLevel level;
    wxString message;
    wxLogRecordInfo info;
  };

  // Passes every record on to `target`, in the order they came.
  static void Pass(const std::vector<Record>& records, wxLog* target);

  std::vector<Record> Take() { return std::move(records); }

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override {
    records.push_back({level, message, info});
  }

 private:
  std::vector<Record> records;
};

}  // namespace zel
