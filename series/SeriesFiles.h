// The file table of one series: every accepted path with its volume key, and the SOP
// instance UIDs seen. Questions about the series are answered by its first file, the one
// with the byte-wise smallest path, which is opened again for each question.
#pragma once

#include <map>
#include <set>
#include <string>

#include "series/VolumeId.h"

namespace zel {

struct DicomElement;

class SeriesFiles {
 public:
  // Files the Converter has accepted; a SOP instance UID seen before is ignored.
  void AddFile(const char* path);

  std::set<VolumeId> CollectVolumeIds() const;
  int CountVolumes() const;

  // First-file lookups: false (or 0) when the table is empty or the element is absent,
  // leaving `value` as the caller set it.
  bool Find(const std::string& name, std::string& value) const;
  bool Find(const std::string& name, int& value) const;
  bool Find(const std::string& name, float& value) const;
  bool Find(const DicomElement& entry, std::string& value) const;
  bool Find(const DicomElement& entry, int& value) const;
  // Siemens CSA items of the first file: 1 found, -1 present without value, 0 not found.
  int FindCsaImage(const std::string& name, std::string& value) const;
  int FindCsaSeries(const std::string& name, std::string& value) const;
  bool IsBigEndian() const;
  int GetPixelDataOffset() const;
  int GetFileSize() const;

  // Path (as given to AddFile) -> volume key, in byte-wise path order.
  std::map<std::string, VolumeId> files;
  std::set<std::string> instances;
};

}  // namespace zel
