// What a conversion run receives from its caller: the answer to the overwrite question,
// whether the caller has cancelled, where progress and messages go, and a chance for the
// windows to repaint. The desktop program, the command-line tool and tests each pass their
// own; this base asks nothing, replaces nothing, shows nothing and never stops a run.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "dicom/Problem.h"

namespace zel {

// The four answers to "<path> exists. Overwrite?".
enum class OverwriteAnswer { Yes, YesToAll, No, Cancel };

// An answer, with the line that says what it did when the caller has one to say (the
// command line's "<path> exists: kept ..." when it keeps files by its rule): a notice of the
// series that asked, in its place among the series' lines.
struct OverwriteReply {
  OverwriteReply(OverwriteAnswer answer, std::string notice = std::string())
      : answer(answer), notice(std::move(notice)) {}
  OverwriteAnswer answer;
  std::string notice;
};

class RunContext {
 public:
  virtual ~RunContext() = default;

  // Asked only when something exists at `path`.
  virtual OverwriteReply AskOverwrite(const std::string& /*path*/) { return OverwriteAnswer::No; }
  // Polled before every series and every output file, and with every yield of a run with
  // several jobs; true ends the run as "Cancel" does.
  virtual bool IsCancelled() { return false; }
  // Series `index` (counted from 0) of the run's `count` series starts; `uid` as the job
  // names it.
  virtual void SeriesStarted(size_t /*index*/, size_t /*count*/, const std::string& /*uid*/) {}
  // Between the files and volumes of long work, and at least every 20 ms while a run with
  // several jobs waits for its workers; the desktop program repaints here.
  virtual void Yield() {}
  // Every message of the run, on the running thread, in run order: each series' lines as the
  // series says them (those of a series on a worker thread held until its turn), and the
  // lines that belong to no series where they arise. A series' lines are in its result too.
  virtual void Report(const Problem& /*message*/) {}
  // How many series may be converted at once, each on a worker thread of its own. The
  // messages, questions and results still come in series order, on the running thread.
  virtual unsigned Jobs() { return 1; }
  // Whether AskOverwrite answers by a fixed rule, without asking anyone, so that it may be
  // called from any worker thread and a series may write as soon as it is ready. Otherwise
  // every question and every file of a series waits for the series' turn.
  virtual bool AnswersAtOnce() { return false; }
};

}  // namespace zel
