#include "convert/Converter.h"

#include <strings.h>

#include <algorithm>
#include <optional>

#include "dicom/DicomFile.h"
#include "dicom/HeaderRecord.h"
#include "dicom/ImageObject.h"
#include "output/FormatRegistry.h"
#include "output/OutputNaming.h"
#include "output/Outputter.h"
#include "output/SharedFiles.h"
#include "run/ConcurrentRun.h"
#include "run/ConversionRun.h"
#include "run/ReaderShares.h"
#include "series/FrameFault.h"
#include "series/SeriesHandler.h"
#include "series/SeriesHandlerFactory.h"
#include "series/SyntaxInfo.h"

namespace zel {
namespace {

enum class NameCheck { Dicom, Excluded, Other };

// What a walked folder's file name says: the extension (the text after the last dot of the
// file name, a leading dot not counting) is "dcm" in any case or empty; the name without it
// is DICOMDIR, which is never taken; or something else, which only the content can tell.
NameCheck CheckName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = fileName.find_last_of('.');
  std::string baseName = fileName;
  std::string extension;
  if (dot != std::string::npos && dot > 0) {
    baseName = fileName.substr(0, dot);
    extension = fileName.substr(dot + 1);
  }
  if (baseName == "DICOMDIR") return NameCheck::Excluded;
  return extension.empty() || strcasecmp(extension.c_str(), "dcm") == 0 ? NameCheck::Dicom : NameCheck::Other;
}

// A walked folder's file of another name without the DICOM marker is no DICOM file and is
// passed over without a word; one that cannot be read at all may be one, and is reported.
bool IsPassedOver(NameCheck name, const DicomFile& file) {
  return name == NameCheck::Other && !file.HasMarker() && file.GetOpenFailure().empty();
}

Problem Refusal(const std::string& path, const DicomFile& file) {
  return {Problem::Kind::Refusal, path, RefusalText(path, file)};
}

// A file of a series that holds no image (raw data, a structured report) is passed over with
// a line that fails nothing: the series' images are converted all the same.
std::optional<Problem> SetAside(const std::string& path, const HeaderRecord& record) {
  const std::optional<std::string> held = NonImageClass(record);
  if (!held) return std::nullopt;
  return Problem{Problem::Kind::Notice, path, path + ": holds no image (" + *held + "); set aside"};
}

// The series number of a file; none when it is absent or not a number. Asked by its tag, so
// that the question says nothing whatever the dictionary.
Converter::SeriesNumber FindSeriesNumber(const HeaderRecord& record) {
  static const DicomElement entry(DicomTag(0x0020, 0x0011), "IS", "SERIES_NUMBER");
  int number = 0;
  if (!record.Find(entry, number)) return std::nullopt;
  return number;
}

// The key of the series of `number` when its UID's files carry several numbers and this is
// not the smallest: the UID (as far as a NUL pad) and the number after a "#".
std::string NumberedKey(const std::string& uid, int number) {
  return uid.substr(0, uid.find('\0')) + "#" + std::to_string(number);
}

}  // namespace

Converter::Converter(const std::string& formatKey) : Converter(formatKey, OutputFormats()) {}

Converter::Converter(const std::string& formatKey, const FormatRegistry& formats) : formats(formats) {
  SetOutputFormat(formatKey);
}

Converter::~Converter() = default;

void Converter::SetOutputFormat(const std::string& key) {
  const FormatEntry& format = formats.FindOrFirst(key);
  formatKey = key;
  formatOptions = format.defaults;
  writer = format.create(formatOptions);
  plans.clear();
  named = false;
}

void Converter::SetFormatOptions(std::any options) {
  writer = formats.FindOrFirst(formatKey).create(options);
  formatOptions = std::move(options);
}

void Converter::ListFilesAgain() {
  for (const auto& entry : handlers) {
    Plan(entry.first)->listed = false;
    ListedPlan(entry.first);
  }
}

void Converter::SetSeparateDirectories(bool separate) {
  if (separate != separateDirectories) named = false;
  separateDirectories = separate;
}

bool Converter::AddFile(const char* path, bool checkExtension, ProblemSink* said) {
  const NameCheck name = checkExtension ? CheckName(path) : NameCheck::Dicom;
  if (name == NameCheck::Excluded) return false;
  ProblemList problems;
  HeaderRecord record;
  std::string uid;
  bool taken = false, registered = false;
  {
    // A file of another name from a folder counts when it has the DICOM marker.
    DicomFile file = name == NameCheck::Other ? DicomFile(path, DicomFile::Probe::Marker) : DicomFile(path);
    if (file.HasError() && !IsPassedOver(name, file)) file.Problems().Say(Refusal(path, file));
    if (!file.HasError()) {
      record = ReadHeaderRecord(file, CsaFacts::Later);
      taken = true;
      if (std::optional<Problem> aside = SetAside(path, record)) {
        file.Problems().Say(std::move(*aside));
      } else {
        record.Find("SERIES_INSTANCE_UID", uid, file.Problems());
        // Only the file that answers for its series needs the facts of its CSA headers.
        const std::optional<std::string> key = KnownKey(uid, FindSeriesNumber(record));
        auto known = key ? handlers.find(*key) : handlers.end();
        if (known == handlers.end() || known->second->GetSeriesFiles().WouldAnswerFor(path))
          AddCsaFacts(file, record);
        registered = true;
      }
    }
    file.Problems().PassTo(problems);
  }
  if (registered) Register(path, uid, std::move(record), problems);
  if (said) problems.PassTo(*said);
  return taken;
}

std::optional<std::string> Converter::KnownKey(const std::string& uid, const SeriesNumber& number) const {
  auto seen = numbers.find(uid);
  if (seen == numbers.end() || !seen->second.count(number)) return std::nullopt;
  return number == *seen->second.begin() ? uid : NumberedKey(uid, *number);
}

void Converter::Register(const std::string& path, const std::string& uid, HeaderRecord record, ProblemSink& said) {
  const SeriesNumber number = FindSeriesNumber(record);
  std::set<SeriesNumber>& seen = numbers[uid];
  if (seen.insert(number).second && seen.size() > 1 && number == *seen.begin()) {
    // A smaller number than any before takes the UID: the series that had it moves to the
    // key of its own number, so that the keys do not depend on the order of the files.
    const int former = **std::next(seen.begin());
    auto moved = handlers.find(uid);
    if (moved != handlers.end()) {
      handlers[NumberedKey(uid, former)] = std::move(moved->second);
      handlers.erase(moved);
      plans.erase(uid);
    }
  }
  const std::string key = *KnownKey(uid, number);
  std::unique_ptr<SeriesHandler>& handler = handlers[key];
  if (handler == nullptr) handler.reset(CreateSeriesHandler(record, path.c_str()));
  handler->AddFile(path, std::move(record));
  plans.erase(key);
  for (Problem& problem : handler->GetSeriesFiles().Held().Take()) said.Say(std::move(problem));
}

Converter::ReadFile Converter::ReadAhead(const std::string& path, bool checkExtension) {
  ReadFile read;
  read.path = path;
  const NameCheck name = checkExtension ? CheckName(path) : NameCheck::Dicom;
  if (name == NameCheck::Excluded) return read;
  DicomFile file = name == NameCheck::Other ? DicomFile(path, DicomFile::Probe::Marker) : DicomFile(path);
  if (file.HasError() && !IsPassedOver(name, file)) {
    read.outcome = ReadFile::Outcome::Refused;
    file.Problems().Say(Refusal(path, file));
  }
  if (!file.HasError()) {
    // Whether the file will answer for its series is known only when it is taken: every
    // file gets its CSA facts, which the series forgets for those that do not answer.
    read.record = ReadHeaderRecord(file, CsaFacts::Read);
    read.outcome = ReadFile::Outcome::Read;
    if (std::optional<Problem> aside = SetAside(path, read.record)) {
      read.outcome = ReadFile::Outcome::SetAside;
      read.record = HeaderRecord();
      file.Problems().Say(std::move(*aside));
    }
  }
  read.said = file.Problems().Take();
  return read;
}

bool Converter::AddRead(ReadFile file, ProblemSink* said) {
  ProblemList problems;
  for (Problem& problem : file.said) problems.Say(std::move(problem));
  if (file.outcome == ReadFile::Outcome::Read) {
    std::string uid;
    file.record.Find("SERIES_INSTANCE_UID", uid, problems);
    Register(file.path, uid, std::move(file.record), problems);
  }
  if (said) problems.PassTo(*said);
  return file.outcome == ReadFile::Outcome::Read || file.outcome == ReadFile::Outcome::SetAside;
}

void Converter::RemoveSeries(const std::string& uid) {
  handlers.erase(uid);
  plans.erase(uid);
  named = false;
}

std::vector<std::string> Converter::GetSeriesList() const {
  std::vector<std::string> uids;
  for (const auto& entry : handlers) uids.push_back(entry.first);
  return uids;
}

bool Converter::HasSeries(const std::string& uid) const { return handlers.count(uid) != 0; }

SeriesHandler* Converter::GetHandler(const std::string& uid) const {
  auto entry = handlers.find(uid);
  return entry == handlers.end() ? nullptr : entry->second.get();
}

SeriesFiles& Converter::GetSeriesFiles(const std::string& uid) {
  SeriesHandler* handler = GetHandler(uid);
  if (handler != nullptr) return handler->GetSeriesFiles();
  static SeriesFiles none;
  none = SeriesFiles();
  return none;
}

std::vector<std::string> Converter::GetStringInfo(const std::string& uid) {
  SeriesHandler* handler = GetHandler(uid);
  return handler == nullptr ? std::vector<std::string>() : handler->GetStringInfo();
}

Converter::Planned* Converter::Plan(const std::string& uid) {
  SeriesHandler* handler = GetHandler(uid);
  if (handler == nullptr) return nullptr;
  auto planned = plans.find(uid);
  if (planned == plans.end()) {
    Planned made;
    made.plan = MakeOutputPlan(*handler);
    made.asked = made.plan.name;
    planned = plans.emplace(uid, std::move(made)).first;
    // A plan made again after a file that joined nothing (an instance seen before) has
    // forgotten a rename without a change in the files.
    const auto claimed = claims.find(uid);
    const NameClaim claim = ClaimOf(uid);
    if (claimed == claims.end() || claimed->second.folder != claim.folder || claimed->second.name != claim.name ||
        claimed->second.users != claim.users)
      named = false;
  }
  NameSeries();
  return &planned->second;
}

NameClaim Converter::ClaimOf(const std::string& uid) const {
  const SeriesFiles& files = handlers.at(uid)->GetSeriesFiles();
  const auto planned = plans.find(uid);
  const bool made = planned != plans.end();
  const OutputDirectory folder = made ? planned->second.plan.folder : GetOutputDirectory(files);
  NameClaim claim;
  if (separateDirectories) claim.folder = folder.subject + "/" + folder.series;
  claim.name = made ? planned->second.asked : DefaultOutputName(files);
  claim.users = made && planned->second.renamed;
  return claim;
}

void Converter::NameSeries() {
  if (!named || namedAt != FilesTaken()) {
    claims.clear();
    std::vector<NameClaim> asked;
    for (const auto& entry : handlers) asked.push_back(claims[entry.first] = ClaimOf(entry.first));
    const std::vector<std::string> names = DistinctNames(asked);
    givenNames.clear();
    size_t k = 0;
    for (const auto& entry : claims) givenNames[entry.first] = names[k++];
    named = true;
    namedAt = FilesTaken();
  }
  for (auto& [uid, planned] : plans) {
    const std::string& name = givenNames.at(uid);
    if (planned.plan.name != name) RenameOutput(planned.plan, name);
  }
}

size_t Converter::FilesTaken() const {
  size_t taken = 0;
  for (const auto& entry : handlers) taken += entry.second->GetSeriesFiles().Revision();
  return taken;
}

Converter::Planned* Converter::ListedPlan(const std::string& uid) {
  Planned* planned = Plan(uid);
  if (planned && !planned->listed) {
    OutputPlan& plan = planned->plan;
    plan.files = writer->ListFiles(*GetHandler(uid), plan.name, plan.suffixes);
    planned->listed = true;
  }
  return planned;
}

const OutputPlan* Converter::GetOutputPlan(const std::string& uid) {
  const Planned* planned = ListedPlan(uid);
  return planned ? &planned->plan : nullptr;
}

std::vector<OutputFile> Converter::GetOutputFiles(const std::string& uid) {
  const Planned* planned = ListedPlan(uid);
  return planned ? planned->plan.files : std::vector<OutputFile>();
}

std::string Converter::GetOutputName(const std::string& uid) {
  const Planned* planned = Plan(uid);
  return planned ? planned->plan.name : std::string();
}

void Converter::SetOutputName(const std::string& uid, const std::string& name) {
  Planned* planned = Plan(uid);
  if (!planned) return;
  planned->asked = SanitizePathName(name);
  planned->renamed = true;
  named = false;
  NameSeries();
}

OutputDirectory Converter::GetOutputFolder(const std::string& uid) {
  const Planned* planned = Plan(uid);
  return planned ? planned->plan.folder : OutputDirectory();
}

void Converter::SetOutputFolder(const std::string& uid, const std::string& subject, const std::string& seriesLabel) {
  Planned* planned = Plan(uid);
  if (!planned) return;
  OutputDirectory& folder = planned->plan.folder;
  if (folder.subject == subject && folder.series == seriesLabel) return;
  folder.subject = subject;
  folder.series = seriesLabel;
  named = false;
  NameSeries();
}

std::vector<Problem> Converter::TakeHeld(const std::string& uid) {
  SeriesHandler* handler = GetHandler(uid);
  return handler == nullptr ? std::vector<Problem>() : handler->GetSeriesFiles().Held().Take();
}

std::vector<Problem> Converter::TakeHeld() {
  std::vector<Problem> held;
  for (const auto& entry : handlers)
    for (Problem& problem : entry.second->GetSeriesFiles().Held().Take()) held.push_back(std::move(problem));
  return held;
}

void Converter::ConvertSeries(const std::pair<std::string, std::string>& job, const OutputPlan* plan,
                              SeriesRun& series) {
  if (!plan) return;
  const SeriesFiles& files = GetSeriesFiles(job.first);
  // What the questions about the series find wrong while it is written is the series' own.
  const HeldProblems::Listening listening(files.Held(), series);
  // The files were read when they were added: a series whose files changed since then, or
  // whose multi-frame files cannot be read as frames, is not written at all.
  std::optional<Problem> refusal = files.FindChangedFile();
  if (!refusal) refusal = FindFrameFault(files);
  if (refusal) {
    series.Say(*refusal);
    return;
  }
  if (const std::optional<Problem> lossy = LossyWarning(job.first, files)) series.Say(*lossy);
  writer->ConvertSeries(job.first, *GetHandler(job.first), *plan, job.second, series);
}

RunResult Converter::ConvertAll(const std::map<std::string, std::string>& jobs, RunContext& context) {
  ConversionRun run(context);
  const unsigned workers = context.Jobs();
  // The plans are copied, their files listed, before any series starts: a worker reads its
  // series' plan and the writer, which change nothing, and touches no handler but its own
  // series', whose lazily worked out state (the volume plan) is then its alone. What
  // listing the files says belongs to no series' run.
  std::map<std::string, OutputPlan> planned;
  for (const auto& job : jobs) {
    if (const OutputPlan* plan = GetOutputPlan(job.first)) planned.emplace(job.first, *plan);
    for (const Problem& problem : TakeHeld(job.first)) context.Report(problem);
  }
  const std::map<std::string, Problem> shared = FindSharedFiles(jobs, planned);
  const auto convert = [this, &planned, &shared](const SeriesJob& job, SeriesRun& series) {
    const auto refusal = shared.find(job.first);
    if (refusal != shared.end()) {
      series.Say(refusal->second);
      return;
    }
    const auto plan = planned.find(job.first);
    ConvertSeries(job, plan == planned.end() ? nullptr : &plan->second, series);
  };
  // With several jobs even one series runs on a worker, so that the running thread stays
  // free for the caller's windows.
  if (workers > 1 && !jobs.empty()) {
    // The series read their files on shares of the jobs by their sizes.
    std::map<std::string, uint64_t> pixelBytes;
    for (const auto& job : jobs) pixelBytes[job.first] = HasSeries(job.first) ? GetSeriesFiles(job.first).PixelBytes() : 0;
    run.SetReaders(ShareReaders(pixelBytes, workers));
    const std::vector<SeriesJob> ordered(jobs.begin(), jobs.end());
    return ConvertConcurrently(ordered, run, workers, convert);
  }
  RunResult result;
  for (const auto& job : jobs) {
    if (run.IsCancelled()) break;
    context.SeriesStarted(result.series.size(), jobs.size(), job.first);
    SeriesRun series(run, job.first);
    convert(job, series);
    result.series.push_back(series.TakeResult());
  }
  result.cancelled = run.IsCancelled();
  return result;
}

RunResult Converter::ConvertAll(const std::map<std::string, std::string>& jobs) {
  RunContext replaceNothing;
  return ConvertAll(jobs, replaceNothing);
}

}  // namespace zel
