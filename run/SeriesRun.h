// One series within a conversion run, as its writer and its handler see it: they ask it
// whether a file may be written, let the caller's windows repaint through it, and tell it
// what became of the files, whether the series is refused, and what else the user should
// read about it. A series reports only through it: each message goes into its result and on
// to the run's context, in the order said.
#pragma once

#include <string>
#include <utility>

#include "dicom/Problem.h"
#include "run/RunResult.h"

namespace zel {

class ConversionRun;
class SeriesChannel;

class SeriesRun : public ProblemSink {
 public:
  // A series outside any run (a viewer reading volumes, a test): nothing that exists is
  // replaced, nothing yields, and the messages are only kept in the result, for the caller.
  SeriesRun() = default;
  // Series `uid` of `run`, on the running thread: its messages reach the context at once.
  SeriesRun(ConversionRun& run, const std::string& uid);
  // Series `uid` of `run` on a worker thread, whose messages and questions go through
  // `channel` to the running thread.
  SeriesRun(ConversionRun& run, SeriesChannel& channel, const std::string& uid);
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
  // Refuses the series: says `reason` as an error line and keeps it as the refusal (the
  // first one, when there are more). The caller writes nothing more of the series.
  void Refuse(const std::string& reason);
  bool IsRefused() const { return result.refused; }
  // An error line that fails the series, which goes on (a file set aside, a file that could
  // not be written).
  void Fail(const std::string& line);
  // A warning shown as errors are, which fails nothing.
  void Warn(const std::string& line);
  // A status line: what the series is doing.
  void Tell(const std::string& status);
  // Any message (what the series' own questions find wrong comes here as it is said); a
  // refusal refuses the series as Refuse does. Every message's text is the line up to a NUL
  // byte (a UID's pad), as it was always shown.
  void Say(Problem message) override;

  // What the writers' files and folders came to; FileWriter and OutputFolder report here.
  void FileWritten(const std::string& path);
  void FileFailed(const std::string& path, const std::string& reason);
  void FolderNotMade(const std::string& path, const std::string& reason);

  const SeriesResult& GetResult() const { return result; }
  // Hands the result over.
  SeriesResult TakeResult() { return std::move(result); }

 private:
  bool Decide(const std::string& path);
  // Keeps `message` in the result and passes it on to the run.
  void Record(Problem message);

  ConversionRun* run = nullptr;  // null outside a run
  SeriesChannel* channel = nullptr;  // on a worker thread only
  SeriesResult result;
};

}  // namespace zel
