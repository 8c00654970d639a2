// The registry of the series added in one session, with the output plan of each and the
// format currently chosen, its options and its writer: files enter here, the front ends name
// and place the output of a series here, and a conversion of the chosen series starts here.
#pragma once

#include "dicom/HeaderRecord.h"
#include "dicom/Problem.h"

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "output/OutputDirectory.h"
#include "output/OutputFile.h"
#include "output/OutputNaming.h"
#include "output/OutputPlan.h"
#include "run/RunContext.h"
#include "run/RunResult.h"

namespace zel {

class FormatRegistry;
class Outputter;
class SeriesFiles;
class SeriesHandler;
class SeriesRun;

class Converter {
 public:
  // An empty registry with the format `formatKey` of `formats` and its default options; a
  // key that no format has gives the writer of the first format registered.
  explicit Converter(const std::string& formatKey);
  Converter(const std::string& formatKey, const FormatRegistry& formats);
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Chooses another format, with its default options and a new writer; the series stay
  // registered, and their plans are made anew (renames and edited folders are forgotten).
  void SetOutputFormat(const std::string& formatKey);
  // The key of the format chosen, as given.
  const std::string& GetFormatKey() const { return formatKey; }
  // The options value of the format chosen (see FormatEntry::defaults); the format's own
  // files and the desktop's options dialogs know its type.
  const std::any& GetFormatOptions() const { return formatOptions; }
  // Replaces the options value, which must be one of the format chosen, and makes the writer
  // anew from it. The plans keep the files they listed until ListFilesAgain.
  void SetFormatOptions(std::any options);
  // Every series' plan lists its files again with the current writer; names stay.
  void ListFilesAgain();
  // Whether each series is written into the folder of its plan (the default) or every series
  // into one folder: two series of one folder are never given one output name (see
  // DistinctNames).
  void SetSeparateDirectories(bool separate);
  // Takes one file. With `checkExtension` (paths from a walked folder) files named
  // DICOMDIR are skipped, and files whose extension is neither "dcm" nor empty are taken
  // only when they have the DICOM marker after their preamble (Siemens ".IMA", "MR.<UID>",
  // GE "i123.MRDC.4"); the others are skipped silently. A file the reader refuses gets the
  // refusal "<path>: <error text>", one that cannot be opened (whatever its name) "cannot
  // read <path>: <reason>". A file that holds no image (raw data, a presentation state, a
  // structured report, or no pixel data at all) joins no series and gets the notice "<path>:
  // holds no image (<SOP class name, or its UID>); set aside". True when the file was
  // handed to a series handler or set aside so. `said`, when given, is told what taking the
  // file said, in order: the dictionary's look-ups, the handler's choice, and a refusal
  // last; the caller shows them.
  //
  // A series is keyed by its series UID. Where the files of one UID carry several series
  // numbers, each number is a series of its own: the smallest number (none counting as the
  // smallest) keeps the UID as its key, every other is keyed "<UID>#<number>", whatever
  // the order in which the files come.
  bool AddFile(const char* path, bool checkExtension, ProblemSink* said = nullptr);
  // A file read for AddRead ahead of time: ReadAhead touches nothing of the registry, so
  // that files can be read on several threads and then taken one by one in their order.
  struct ReadFile {
    std::string path;
    enum class Outcome { Skipped, Refused, SetAside, Read } outcome = Outcome::Skipped;
    HeaderRecord record;  // of a file read; empty for one set aside
    // What reading it said, on whichever thread read it; a refused file's refusal last.
    std::vector<Problem> said;
  };
  static ReadFile ReadAhead(const std::string& path, bool checkExtension);
  // Takes a file read ahead as AddFile takes the file: the same series, and the same
  // problems in `said`, those of its reading first.
  bool AddRead(ReadFile file, ProblemSink* said = nullptr);
  // A file's series number; none when absent or not a number.
  using SeriesNumber = std::optional<int>;

  // Forgets a series; an unknown UID changes nothing.
  void RemoveSeries(const std::string& uid);

  // Series UIDs in byte-wise order.
  std::vector<std::string> GetSeriesList() const;
  bool HasSeries(const std::string& uid) const;
  // The handler of a registered series (owned by the registry); nullptr for an unknown UID.
  SeriesHandler* GetHandler(const std::string& uid) const;
  // The file table of a registered series; an empty table for an unknown UID.
  SeriesFiles& GetSeriesFiles(const std::string& uid);
  // The information text of a registered series, one string per line; empty when unknown.
  std::vector<std::string> GetStringInfo(const std::string& uid);

  // The output plan of a registered series, made on first use and made again after a file
  // joined the series, its files listed by the current writer; nullptr for an unknown UID.
  const OutputPlan* GetOutputPlan(const std::string& uid);
  // The files the current writer will write for the series; none for an unknown UID.
  std::vector<OutputFile> GetOutputFiles(const std::string& uid);
  // The output name of the series, told apart from the names of the other series of its
  // folder; empty for an unknown UID.
  std::string GetOutputName(const std::string& uid);
  // Renames the series (made file-safe) and its listed files, until a file joins it. The
  // name stays the user's when another series' default name is the same (that one is told
  // apart), and is told apart from the same name the user gave a series of a smaller UID.
  void SetOutputName(const std::string& uid, const std::string& name);
  // The subject and series directories of the series; empty for an unknown UID.
  OutputDirectory GetOutputFolder(const std::string& uid);
  // Replaces the directory labels of the series (its subject key stays); an unknown UID
  // changes nothing.
  void SetOutputFolder(const std::string& uid, const std::string& subject, const std::string& series);
  // What the questions about the series held since they were last taken (see
  // SeriesFiles::Held): the caller of GetStringInfo, GetOutputFiles and the like shows them
  // after its questions. Nothing for an unknown UID.
  std::vector<Problem> TakeHeld(const std::string& uid);
  // The same for every series, in UID order.
  std::vector<Problem> TakeHeld();

  // One conversion run: each job (series UID -> output directory ending in "/") in UID
  // order, written as the series' plan names it, until the run is cancelled. Before anything
  // is written, a series that would write a file that a job of a smaller UID writes (which
  // the names prevent, unless directories given to the jobs meet) is refused with
  // "<path>: also written by series <uid>". `context`
  // answers the overwrite questions, learns of each series as it starts, and takes the
  // run's yields and messages (what listing a series' files says before the workers start
  // is said as no series' own). Every run starts with fresh questions. With more than one of
  // the context's jobs, series are converted at once on worker threads, with the same
  // files, messages and result.
  RunResult ConvertAll(const std::map<std::string, std::string>& jobs, RunContext& context);
  // The same with a context that replaces nothing.
  RunResult ConvertAll(const std::map<std::string, std::string>& jobs);

 private:
  // A plan, and whether its files are listed yet: names and folders are asked for before
  // the files are, which only the writer knows.
  // The plan's name is the one asked for (`asked`: the default name, or the user's) told
  // apart from those of the other series.
  struct Planned {
    OutputPlan plan;
    bool listed = false;
    std::string asked;
    bool renamed = false;  // `asked` is the user's
  };

  // One series of a run: refused when its files changed or its frames do not fit, else
  // written by the current writer as `plan` (null for an unknown UID) names it.
  void ConvertSeries(const std::pair<std::string, std::string>& job, const OutputPlan* plan, SeriesRun& series);
  // Hands a file read to the handler of its series, made for its first file; what that says
  // goes into `said`.
  void Register(const std::string& path, const std::string& uid, HeaderRecord record, ProblemSink& said);
  // The key of the series of `uid` and `number` when a file of them was taken; none before.
  std::optional<std::string> KnownKey(const std::string& uid, const SeriesNumber& number) const;
  // The plan of a registered series, made when it has none; nullptr for an unknown UID.
  Planned* Plan(const std::string& uid);
  // The same with the plan's files listed.
  Planned* ListedPlan(const std::string& uid);
  // What series `uid` asks to be named (registered): from its plan, or its first file.
  NameClaim ClaimOf(const std::string& uid) const;
  // Gives every plan its name (DistinctNames over every registered series, in UID order)
  // when the claims may have changed since the names were last given.
  void NameSeries();
  // Counts the files taken by every series: names are given again when it changes.
  size_t FilesTaken() const;

  const FormatRegistry& formats;
  std::map<std::string, std::unique_ptr<SeriesHandler>> handlers;
  // The series numbers taken of each series UID, which decide the keys (see AddFile).
  std::map<std::string, std::set<SeriesNumber>> numbers;
  // The plans made, by UID; a plan goes when a file joins its series.
  std::map<std::string, Planned> plans;
  bool separateDirectories = true;
  // The claims the names were given for and the names given, by UID, and FilesTaken then;
  // `named` is cleared by whatever changes a claim other than through a file.
  std::map<std::string, NameClaim> claims;
  std::map<std::string, std::string> givenNames;
  size_t namedAt = 0;
  bool named = false;
  std::string formatKey;
  std::any formatOptions;
  std::unique_ptr<Outputter> writer;  // never null
};

}  // namespace zel
