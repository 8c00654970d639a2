// The registry of the series added in one session, with the writer currently chosen:
// files enter here, and a conversion of the chosen series starts here.
#pragma once

#include "dicom/HeaderRecord.h"
#include "dicom/Problem.h"

#include <map>
#include <string>
#include <vector>

#include "output/OutputFile.h"
#include "run/RunContext.h"
#include "run/RunResult.h"

namespace zel {

class Outputter;
class SeriesFiles;
class SeriesHandler;
class SeriesRun;

class Converter {
 public:
  // An empty registry with the writer of `formatIndex` (see CreateOutputter).
  explicit Converter(int formatIndex);
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Replaces the writer; the series stay registered.
  void SetOutputFormat(int formatIndex);
  // Takes one file. With `checkExtension` (paths from a walked folder) files named
  // DICOMDIR are skipped, and files whose extension is neither "dcm" nor empty are taken
  // only when they have the DICOM marker after their preamble (Siemens ".IMA", "MR.<UID>",
  // GE "i123.MRDC.4"); the others are skipped silently. A file the reader refuses gets the
  // refusal "<path>: <error text>", one that cannot be opened (whatever its name) "cannot
  // read <path>: <reason>". True when the file was handed to a series handler. `said`, when
  // given, is told what taking the file said, in order: the dictionary's look-ups, the
  // handler's choice, and a refusal last; the caller shows them.
  bool AddFile(const char* path, bool checkExtension, ProblemSink* said = nullptr);
  // A file read for AddRead ahead of time: ReadAhead touches nothing of the registry, so
  // that files can be read on several threads and then taken one by one in their order.
  struct ReadFile {
    std::string path;
    enum class Outcome { Skipped, Refused, Read } outcome = Outcome::Skipped;
    HeaderRecord record;
    // What reading it said, on whichever thread read it; a refused file's refusal last.
    std::vector<Problem> said;
  };
  static ReadFile ReadAhead(const std::string& path, bool checkExtension);
  // Takes a file read ahead as AddFile takes the file: the same series, and the same
  // problems in `said`, those of its reading first.
  bool AddRead(ReadFile file, ProblemSink* said = nullptr);
  // Forgets a series; an unknown UID changes nothing.
  void RemoveSeries(const std::string& uid);

  // Series UIDs in byte-wise order.
  std::vector<std::string> GetSeriesList() const;
  bool HasSeries(const std::string& uid) const;
  // The handler of a registered series; nullptr for an unknown UID.
  SeriesHandler* GetHandler(const std::string& uid) const;
  // The file table of a registered series; an empty table for an unknown UID.
  SeriesFiles& GetSeriesFiles(const std::string& uid);
  // The information text of a registered series, one string per line; empty when unknown.
  std::vector<std::string> GetStringInfo(const std::string& uid);
  // The files the current writer will write for the series.
  std::vector<OutputFile> GetOutputFiles(const std::string& uid);
  // What the questions about the series held since they were last taken (see
  // SeriesFiles::Held): the caller of GetStringInfo, GetOutputFiles and the like shows them
  // after its questions. Nothing for an unknown UID.
  std::vector<Problem> TakeHeld(const std::string& uid);
  // The same for every series, in UID order.
  std::vector<Problem> TakeHeld();

  // One conversion run: each job (series UID -> output directory ending in "/") in UID
  // order, until the run is cancelled. `context` answers the overwrite questions, learns
  // of each series as it starts, and takes the run's yields and messages (what the writer
  // works out for a series before the workers start is said as no series' own). Every run
  // starts with fresh questions. With more than one of the context's jobs, series are
  // converted at once on worker threads, with the same files, messages and result.
  RunResult ConvertAll(const std::map<std::string, std::string>& jobs, RunContext& context);
  // The same with a context that replaces nothing.
  RunResult ConvertAll(const std::map<std::string, std::string>& jobs);

 private:
  // One series of a run: refused when its files changed or its frames do not fit, else
  // written by the current writer.
  void ConvertSeries(const std::pair<std::string, std::string>& job, SeriesRun& series);
  // Hands a file read to the handler of its series, made for its first file; what that says
  // goes into `said`.
  void Register(const std::string& path, const std::string& uid, HeaderRecord record, ProblemSink& said);

  std::map<std::string, SeriesHandler*> handlers;

 public:
  // The current writer; owned, never null. The panel reaches the writer's names and
  // options through it.
  Outputter* outputter;
};

}  // namespace zel
