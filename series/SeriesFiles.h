// The file table of one series: every accepted path with its volume key and the record of
// its header, and the SOP instance UIDs seen. Questions about the series are answered by its
// first file, the one with the byte-wise smallest path, from the record read when it was
// added; only that file keeps its element values.
//
// What the questions about the series find wrong (a dictionary look-up, a first file opened
// again for a question, the handler's geometry) is held with the table, in order, until
// whoever asked takes it (the converter's intake with the file that was added, a front end
// after its questions), or goes at once to whoever listens (a series run, which says each in
// its place among the series' lines).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dicom/HeaderRecord.h"
#include "dicom/Problem.h"
#include "series/VolumeId.h"

namespace zel {

struct DicomElement;

class SeriesFiles {
 public:
  // Files the Converter has accepted; a SOP instance UID seen before is ignored. The first
  // form reads the file's record.
  void AddFile(const char* path);
  void AddFile(const std::string& path, HeaderRecord record);

  std::set<VolumeId> CollectVolumeIds() const;
  // Counts the files taken; what is worked out from the table is made again when it changes.
  size_t Revision() const { return revision; }
  int CountVolumes() const;

  // First-file lookups: false (or 0) when the table is empty or the element is absent,
  // leaving `value` as the caller set it. An element outside the record (MetaImage's extra
  // fields) is read from the first file.
  bool Find(const std::string& name, std::string& value) const;
  bool Find(const std::string& name, int& value) const;
  bool Find(const std::string& name, float& value) const;
  bool Find(const DicomElement& entry, std::string& value) const;
  bool Find(const DicomElement& entry, int& value) const;
  // Siemens CSA image items of the first file: 1 found, -1 present without value, 0 not found.
  int FindCsaImage(const std::string& name, std::string& value) const;
  bool IsBigEndian() const;
  int GetPixelDataOffset() const;
  int GetFileSize() const;
  // The pixel bytes of every frame of every file, as decoded: what reading the series reads.
  uint64_t PixelBytes() const;

  // Whether a file at `path` would be the first file, which answers for the series.
  bool WouldAnswerFor(const std::string& path) const { return files.empty() || path <= files.begin()->first; }
  // The record of the first file; nullptr for an empty table.
  const HeaderRecord* GetFirstRecord() const;
  // The record of a file of the table; nullptr for any other path.
  const HeaderRecord* GetRecord(const std::string& path) const;
  // The same, with an empty record (no position, no pixel data) for a path without one.
  const HeaderRecord& RecordOf(const std::string& path) const;

  // Before anything of the series is written: nothing when every file is as it was when it
  // was added, else the refusal for the first one that is not ("<path>: the file changed
  // after it was added", "<path>: the file is gone").
  std::optional<Problem> FindChangedFile() const;

  // Where the questions about the series say their problems (see above); a copy of the table
  // holds copies of what is held.
  HeldProblems& Held() const { return held; }

  // Path (as given to AddFile) -> volume key, in byte-wise path order.
  std::map<std::string, VolumeId> files;
  std::set<std::string> instances;

 private:
  std::map<std::string, HeaderRecord> records;
  size_t revision = 0;
  // Said by questions that do not change the table.
  mutable HeldProblems held;
};

}  // namespace zel
