// Between a series converted on a worker thread and the thread that runs the conversion: the
// series' log records, held until its turn comes and then passed on in the order they were
// logged, and the work that has to happen on the running thread in series order (its
// overwrite questions). The worker posts; the running thread drains one series after another.
#pragma once

#include <wx/log.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace zel {

class SeriesChannel {
 public:
  // From the worker: one log record, kept until the series is drained.
  void Post(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info);
  // From the worker: runs `work` on the draining thread, after the records posted before it,
  // and returns once it has run.
  void RunInTurn(std::function<void()> work);
  // From the worker: nothing more comes.
  void Finish();

  // On the running thread: passes every record on to `target` (null: drops them) and runs
  // every piece of work, in the order posted, until the worker finishes. `poll` runs after
  // each of them, and whenever the next one has been waited for 20 ms.
  void Drain(wxLog* target, const std::function<void()>& poll);

 private:
  struct Event {
    bool record = false;
    wxLogLevel level = wxLOG_Info;
    wxString message;
    wxLogRecordInfo info;
    std::function<void()> work;  // set for work; empty with `record` false: the end
  };

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Event> events;
  size_t workPosted = 0;
  size_t workRun = 0;
};

// The log target of a worker's series: every record goes into its channel.
class ChannelLog : public wxLog {
 public:
  explicit ChannelLog(SeriesChannel& channel) : channel(channel) {}

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override {
    channel.Post(level, message, info);
  }

 private:
  SeriesChannel& channel;
};

}  // namespace zel
