/*
 * Keeps the files of one series in path order, each with a volume key worked out from its header
 * record, and answers questions about the series from the first of them. AddFile drops repeated
 * instances, stores key and record, and strips the texts from every record but the first file's.
 * The lookups try that record and open the file itself only for what the record cannot tell.
 * Problems met on the way collect in the table's held list.
 */
#include "series/SeriesFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "dicom/DicomDictionary.h"
#include "dicom/DicomFile.h"
#include "series/SeriesKind.h"

namespace zel {
namespace {

// The first file opened for one question the record cannot answer, what reading it says
// said to the table's problems; `fallback` for an empty table.
template <typename Result, typename Question>
Result AskFirstFile(const SeriesFiles& table, Result fallback, Question question) {
  // An empty table has no first path to open, so this check must come before begin() is
  // dereferenced.
  if (table.files.empty()) return fallback;
  DicomFile file(table.files.begin()->first.c_str());
  const Result result = question(file);
  // The DicomFile ends with this call, so its problems are handed to the table first.
  file.Problems().PassTo(table.Held());
  return result;
}

// The value from the first file's record, or from the file itself for an element the
// record does not hold.
template <typename T>
bool FindInFirstFile(const SeriesFiles& table, const DicomElement& entry, T& value) {
  // Once the record covers an element its answer is final: an absent value gives false without
  // opening the file again.
  const HeaderRecord* record = table.GetFirstRecord();
  if (record && record->Records(entry)) return record->Find(entry, value);
  return AskFirstFile(table, false, [&](DicomFile& file) { return file.Find(entry, value); });
}

// Files with equal keys form one volume, so each field set here can split a series. The cosines
// are kept in steps of 0.0001: 0.70711 and 0.70714 both become 7071 and stay together, while
// larger differences give separate volumes.
VolumeId MakeVolumeId(const HeaderRecord& record, ProblemSink& said) {
  VolumeId id;
  record.Find("SERIES_INSTANCE_UID", id.seriesUid, said);
  // A temporal position leaves the other fields at their defaults, but not in a multi-frame
  // file, whose frames may still differ in them (the echoes of a field map).
  if (!record.Find("TEMPORAL_POSITION_ID", id.temporalPositionId, said) || record.IsMultiFrame()) {
    record.Find("SEQUENCE_NAME", id.sequenceName, said);
    record.Find("ECHO_NUMBER", id.echoNumber, said);
    // Numaris and UIH mosaics number their volumes by instance, one file each.
    const int kind = ClassifySeries(record, said).kind;
    // The two mosaic kinds put the instance number in the acquisition field, so that files sharing
    // an acquisition number still get separate keys.
    record.Find(kind == kNumarisMosaic || kind == kUihMosaic ? "INSTANCE_NUMBER" : "ACQUISITION_NUMBER",
                id.acquisitionNumber, said);
    record.Find("TRIGGER_TIME", id.triggerTime, said);
  }
  std::string imageType;
  record.Find("IMAGE_TYPE", imageType, said);
  id.isDerived = imageType.find("DERIVED") != std::string::npos;
  id.rows = record.rows;
  id.columns = record.columns;
  id.phasePolarity = record.phasePolarity;
  // Direction cosines lie within [-1, 1]; anything beyond is clamped before it is rounded.
  for (int k = 0; k < 6; ++k)
    id.orientation[k] = static_cast<int>(std::lround(std::clamp(record.orientation[k], -2.0f, 2.0f) * 1e4f));
  return id;
}

}  // namespace

void SeriesFiles::AddFile(const char* path) {
  DicomFile file(path);
  HeaderRecord record = ReadHeaderRecord(file);
  file.Problems().PassTo(held);
  AddFile(path, std::move(record));
}

void SeriesFiles::AddFile(const std::string& path, HeaderRecord record) {
  std::string instance;
  record.Find("SOP_INSTANCE", instance, held);
  // A repeated instance leaves before the table and the revision are touched, so work cached from
  // the table stays valid.
  if (!instances.insert(instance).second) return;

  // The key is made while the record still has its texts, before ForgetTexts and the move below.
  files[path] = MakeVolumeId(record, held);
  // SeriesHandler::GetVolumePlan compares this count to decide whether its plan is out of date.
  ++revision;
  // Only the first file answers for the series; the others keep what their own slices need.
  if (files.begin()->first == path) {
    // A new smallest path takes over as first file, and the former one is now second in the map.
    // Adding "b" and then "a" makes "b" give up its texts, while "a" keeps its own.
    if (files.size() > 1) {
      auto former = records.find(std::next(files.begin())->first);
      if (former != records.end()) former->second.ForgetTexts();
    }
  } else {
    record.ForgetTexts();
  }
  records[path] = std::move(record);
}

uint64_t SeriesFiles::PixelBytes() const {
  uint64_t bytes = 0;
  // A record without a frame list still stands for one image, hence the minimum of 1.
  for (const auto& entry : records) bytes += entry.second.FrameBytes() * std::max<uint64_t>(entry.second.frames.size(), 1);
  return bytes;
}

std::set<VolumeId> SeriesFiles::CollectVolumeIds() const {
  std::set<VolumeId> ids;
  for (const auto& entry : files) ids.insert(entry.second);
  return ids;
}

int SeriesFiles::CountVolumes() const { return static_cast<int>(CollectVolumeIds().size()); }

const HeaderRecord* SeriesFiles::GetFirstRecord() const {
  return files.empty() ? nullptr : GetRecord(files.begin()->first);
}

const HeaderRecord* SeriesFiles::GetRecord(const std::string& path) const {
  auto found = records.find(path);
  return found == records.end() ? nullptr : &found->second;
}

const HeaderRecord& SeriesFiles::RecordOf(const std::string& path) const {
  // One shared empty record lives as long as the program, so the returned reference stays valid
  // for unknown paths too.
  static const HeaderRecord none;
  const HeaderRecord* record = GetRecord(path);
  return record ? *record : none;
}

bool SeriesFiles::Find(const std::string& name, std::string& value) const {
  // The empty check comes before the dictionary look-up, so an empty table adds no look-up problem
  // to the held list.
  return !files.empty() && FindInFirstFile(*this, GenericDictionary().Entry(name, held), value);
}

bool SeriesFiles::Find(const std::string& name, int& value) const {
  return !files.empty() && FindInFirstFile(*this, GenericDictionary().Entry(name, held), value);
}

bool SeriesFiles::Find(const std::string& name, float& value) const {
  return !files.empty() && FindInFirstFile(*this, GenericDictionary().Entry(name, held), value);
}

bool SeriesFiles::Find(const DicomElement& entry, std::string& value) const {
  return FindInFirstFile(*this, entry, value);
}

bool SeriesFiles::Find(const DicomElement& entry, int& value) const { return FindInFirstFile(*this, entry, value); }

int SeriesFiles::FindCsaImage(const std::string& name, std::string& value) const {
  const HeaderRecord* record = GetFirstRecord();
  const HeaderTexts* csa = record ? record->Csa() : nullptr;
  if (csa) {
    // The record keeps just these two items; any other name, or a first record without CSA texts,
    // goes to the file.
    const CsaItem* item = name == "NumberOfImagesInMosaic"  ? &csa->imagesInMosaic
                          : name == "AcquisitionMatrixText" ? &csa->acquisitionMatrix
                                                            : nullptr;
    if (item) {
      value = item->value;
      return item->found;
    }
  }
  return AskFirstFile(*this, 0, [&](DicomFile& file) { return file.FindCsaImage(name, value); });
}

bool SeriesFiles::IsBigEndian() const {
  const HeaderRecord* record = GetFirstRecord();
  if (record) return record->syntax->bigEndian;
  return AskFirstFile(*this, false, [](DicomFile& file) { return file.IsBigEndian(); });
}

int SeriesFiles::GetPixelDataOffset() const {
  const HeaderRecord* record = GetFirstRecord();
  if (record) return static_cast<int>(record->pixelData.Offset());
  return AskFirstFile(*this, 0, [](DicomFile& file) { return static_cast<int>(file.GetPixelDataOffset()); });
}

int SeriesFiles::GetFileSize() const {
  const HeaderRecord* record = GetFirstRecord();
  if (record) return static_cast<int>(record->fileSize);
  return AskFirstFile(*this, 0, [](DicomFile& file) { return static_cast<int>(file.GetFileSize()); });
}

std::optional<Problem> SeriesFiles::FindChangedFile() const {
  // Files are compared in path order, so the smallest changed path is the one reported.
  for (const auto& entry : files) {
    const HeaderRecord* record = GetRecord(entry.first);
    if (!record) continue;
    struct stat info;
    // A path that now leads to something other than a regular file, such as a directory, counts as
    // gone.
    if (::stat(entry.first.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
      return Problem{Problem::Kind::Refusal, entry.first, entry.first + ": the file is gone"};
    // Whole nanoseconds, to match the recorded time: 2 s and 5 ns make 2000000005. The seconds are
    // widened to 64 bits before the multiplication, which would overflow a narrower type.
    const int64_t modified = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    if (static_cast<uint64_t>(info.st_size) != record->fileSize || modified != record->modified)
      return Problem{Problem::Kind::Refusal, entry.first, entry.first + ": the file changed after it was added"};
  }
  return std::nullopt;
}

}  // namespace zel
