#include "series/SeriesFiles.h"

#include "dicom/DicomFile.h"
#include "series/SeriesKind.h"

namespace zel {
namespace {

// Opens the first file of `files` for one question; `fallback` for an empty table.
template <typename Result, typename Question>
Result AskFirstFile(const std::map<std::string, VolumeId>& files, Result fallback, Question question) {
  if (files.empty()) return fallback;
  DicomFile file(files.begin()->first.c_str());
  return question(file);
}

}  // namespace

void SeriesFiles::AddFile(const char* path) {
  DicomFile file(path);
  std::string instance;
  file.Find("SOP_INSTANCE", instance);
  if (!instances.insert(instance).second) return;

  VolumeId id;
  file.Find("SERIES_INSTANCE_UID", id.seriesUid);
  if (!file.Find("TEMPORAL_POSITION_ID", id.temporalPositionId)) {
    file.Find("SEQUENCE_NAME", id.sequenceName);
    file.Find("ECHO_NUMBER", id.echoNumber);
    file.Find(GetSeriesKind(file) == kNumarisMosaic ? "INSTANCE_NUMBER" : "ACQUISITION_NUMBER",
              id.acquisitionNumber);
    file.Find("TRIGGER_TIME", id.triggerTime);
  }
  std::string imageType;
  file.Find("IMAGE_TYPE", imageType);
  id.isDerived = imageType.find("DERIVED") != std::string::npos;
  files[path] = id;
}

std::set<VolumeId> SeriesFiles::CollectVolumeIds() const {
  std::set<VolumeId> ids;
  for (const auto& entry : files) ids.insert(entry.second);
  return ids;
}

int SeriesFiles::CountVolumes() const { return static_cast<int>(CollectVolumeIds().size()); }

bool SeriesFiles::Find(const std::string& name, std::string& value) const {
  return AskFirstFile(files, false, [&](DicomFile& file) { return file.Find(name, value); });
}

bool SeriesFiles::Find(const std::string& name, int& value) const {
  return AskFirstFile(files, false, [&](DicomFile& file) { return file.Find(name, value); });
}

bool SeriesFiles::Find(const std::string& name, float& value) const {
  return AskFirstFile(files, false, [&](DicomFile& file) { return file.Find(name, value); });
}

bool SeriesFiles::Find(const DicomElement& entry, std::string& value) const {
  return AskFirstFile(files, false, [&](DicomFile& file) { return file.Find(entry, value); });
}

bool SeriesFiles::Find(const DicomElement& entry, int& value) const {
  return AskFirstFile(files, false, [&](DicomFile& file) { return file.Find(entry, value); });
}

int SeriesFiles::FindCsaImage(const std::string& name, std::string& value) const {
  return AskFirstFile(files, 0, [&](DicomFile& file) { return file.FindCsaImage(name, value); });
}

int SeriesFiles::FindCsaSeries(const std::string& name, std::string& value) const {
  return AskFirstFile(files, 0, [&](DicomFile& file) { return file.FindCsaSeries(name, value); });
}

bool SeriesFiles::IsBigEndian() const {
  return AskFirstFile(files, false, [](DicomFile& file) { return file.IsBigEndian(); });
}

int SeriesFiles::GetPixelDataOffset() const {
  return AskFirstFile(files, 0, [](DicomFile& file) { return static_cast<int>(file.GetPixelDataOffset()); });
}

int SeriesFiles::GetFileSize() const {
  return AskFirstFile(files, 0, [](DicomFile& file) { return static_cast<int>(file.GetFileSize()); });
}

}  // namespace zel
