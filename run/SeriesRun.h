// One series within a conversion run, as its writer and its handler see it: they ask it
// whether a file may be written, let the caller's windows repaint through it, and tell it
// what became of the files and whether the series is refused. While it lives, the error
// and warning lines logged on its thread are kept in its result.
#pragma once

#include <string>

#include "run/RunResult.h"

namespace zel {

class ConversionRun;
class RunLog;
class SeriesChannel;

class SeriesRun {
 public:
  // A series outside any run (a viewer reading volumes, a test): nothing that exists is
  // replaced, nothing yields, and the lines logged are not kept.
  SeriesRun() = default;
  // Series `uid` of `run`, on the running thread.
  SeriesRun(ConversionRun& run, const std::string& uid);
  // Series `uid` of `run` on a worker thread, whose lines `log` (that thread's target) keeps
  // and whose questions go through `channel` to the running thread.
  SeriesRun(ConversionRun& run, RunLog& log, SeriesChannel& channel, const std::string& uid);
  ~SeriesRun();
  SeriesRun(const SeriesRun&) = delete;
  SeriesRun& operator=(const SeriesRun&) = delete;

  // Before every file a writer writes: true to write it. Asks the caller only when
  // something exists at `path` (a dangling link too: writing through it would create a
  // file elsewhere without a question), and never after "Yes to All". Once the run is
  // cancelled every answer is false at once, so nothing more is written. A file that "No"
  // or "Cancel" keeps is kept in the result. On a worker whose context asks someone, it
  // waits for the series' turn, so that nothing is written before every earlier series is done.
  // Whatever the answer, the temporary that a killed run may have left for `path` is removed
  // first.
  bool ConfirmOverwrite(const std::string& path);
  // The same for a file already written ahead under its temporary name (WritesAhead): that
  // temporary is the file's, and stays.
  bool ConfirmWrittenAhead(const std::string& path);
  // Whether the series' readers may write its files ahead under their temporary names, before
  // each is confirmed: on a worker whose context answers at once, where no question waits for
  // the series' turn.
  bool WritesAhead() const;
  // Whether the series' thread may write under temporary names before it asks: where nothing
  // it writes waits for the series' turn (on the running thread, or where WritesAhead).
  bool WritesBeforeAsking() const;
  // Before a folder is made for the series: on such a worker, waits for the series' turn
  // too. False when the run was cancelled by then, and nothing is to be made.
  bool WaitForTurn();
  // How many threads beside its own the series may read its files on: its share of the run's
  // jobs, less the series' thread, which takes what they read (0 outside a run).
  unsigned Readers() const;
  // Between files and volumes: the caller's windows repaint (on the running thread).
  void Yield();
  // Refuses the series: logs `reason` as an error line and keeps it as the refusal (the
  // first one, when there are more). The caller writes nothing more of the series.
  void Refuse(const std::string& reason);
  bool IsRefused() const { return result.refused; }

  // What the writers' files and folders came to; FileWriter and OutputFolder report here.
  void FileWritten(const std::string& path);
  void FileFailed(const std::string& path, const std::string& reason);
  void FolderNotMade(const std::string& path, const std::string& reason);

  const SeriesResult& GetResult() const { return result; }
  // Hands the result over; lines logged afterwards are no longer kept.
  SeriesResult TakeResult();

 private:
  bool Decide(const std::string& path);

  ConversionRun* run = nullptr;  // null outside a run
  RunLog* log = nullptr;         // the target that keeps the series' lines
  SeriesChannel* channel = nullptr;  // on a worker thread only
  SeriesResult result;
};

}  // namespace zel
