// What a conversion run receives from its caller: the answer to the overwrite question,
// whether the caller has cancelled, where progress and messages go, and a chance for the
// windows to repaint. The desktop program, the command-line tool and tests each pass their
// own; this base asks nothing, replaces nothing and never stops a run.
#pragma once

#include <cstddef>
#include <string>

class wxLog;

namespace zel {

// The four answers to "<path> exists. Overwrite?".
enum class OverwriteAnswer { Yes, YesToAll, No, Cancel };

class RunContext {
 public:
  virtual ~RunContext() = default;

  // Asked only when something exists at `path`.
  virtual OverwriteAnswer AskOverwrite(const std::string& /*path*/) { return OverwriteAnswer::No; }
  // Polled before every series and every output file, and with every yield of a run with
  // several jobs; true ends the run as "Cancel" does.
  virtual bool IsCancelled() { return false; }
  // Series `index` (counted from 0) of the run's `count` series starts; `uid` as the job
  // names it.
  virtual void SeriesStarted(size_t /*index*/, size_t /*count*/, const std::string& /*uid*/) {}
  // Between the files and volumes of long work, and at least every 20 ms while a run with
  // several jobs waits for its workers; the desktop program repaints here.
  virtual void Yield() {}
  // Where the run's messages go; null: the log target active when the run starts. A run on
  // a worker thread writes to it from that thread, so such a run names a log that may be
  // written from there.
  virtual wxLog* GetLog() { return nullptr; }
  // How many series may be converted at once, each on a worker thread of its own. The
  // messages, questions and results still come in series order, on the running thread.
  virtual unsigned Jobs() { return 1; }
  // Whether AskOverwrite answers by a fixed rule, without asking anyone, so that it may be
  // called from any worker thread and a series may write as soon as it is ready. Otherwise
  // every question and every file of a series waits for the series' turn.
  virtual bool AnswersAtOnce() { return false; }
};

}  // namespace zel
