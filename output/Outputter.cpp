/*
 * Names the files that a writer makes for a series, and keeps names and file lists by series UID.
 * The first request for a list calls MakeOutputFiles, which the concrete writer supplies; list and
 * name then stay until ResetSeries drops them. Volume suffixes live in maps that the callers own
 * and pass in: they are worked out for a whole series at once, since each depends on how its
 * volumes differ, and must be forgotten when the series changes.
 */
#include "output/Outputter.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <limits>
#include <set>

#include "dicom/NumberText.h"
#include "dicom/ValueText.h"
#include "convert/Converter.h"
#include "series/SeriesFiles.h"
#include "series/SeriesHandler.h"
#include "series/SeriesKind.h"

namespace zel {
namespace {

int DecimalWidth(int number) { return static_cast<int>(std::to_string(number).size()); }

// Pads with leading zeros and never cuts: 7 at width 3 gives "007", 1234 gives "1234".
std::string Padded(int number, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*d", width, number);
  return text;
}

}  // namespace

Outputter::Outputter(Converter* converter) : converter(converter) {}

Outputter::~Outputter() = default;

std::vector<OutputFile> Outputter::GetOutputFiles(const std::string& uid) {
  if (outputFiles.find(uid) == outputFiles.end()) MakeOutputFiles(uid);
  return outputFiles[uid];
}

void Outputter::ResetSeries(const std::string& uid) {
  outputFiles.erase(uid);
  // A name given through SetOutputName goes too, so the next request builds one from the header
  // values again.
  outputNames.erase(uid);
}

std::string Outputter::GetSeriesValue(const std::string& uid, const std::string& name) {
  std::string value;
  if (converter->HasSeries(uid)) converter->GetSeriesFiles(uid).Find(name, value);
  return TrimSpaces(value);
}

// Joins the parts that are present: "DOE^JOHN", "4711" and "7" give "DOE^JOHN_4711_7". The study
// description stands in only when the trimmed study ID is empty.
std::string Outputter::GetOutputName(const std::string& uid) {
  auto known = outputNames.find(uid);
  if (known != outputNames.end()) return known->second;

  std::string name = GetSeriesValue(uid, "PATIENT_NAME");
  std::string study = GetSeriesValue(uid, "STUDY_ID");
  if (study.empty()) study = GetSeriesValue(uid, "STUDY_DESCRIPTION");
  if (!study.empty()) name += "_" + study;
  const std::string series = GetSeriesValue(uid, "SERIES_NUMBER");
  if (!series.empty()) name += "_" + series;
  SetOutputName(uid, name);
  // Read back from the map because SetOutputName stores the sanitized form, not `name` itself.
  return outputNames[uid];
}

void Outputter::SetOutputName(const std::string& uid, const std::string& name) {
  const std::string safe = SanitizePathName(name);
  outputNames[uid] = safe;
  // A list already made is renamed in place, keeping its suffixes and extensions; without one, the
  // name waits in outputNames.
  auto files = outputFiles.find(uid);
  if (files == outputFiles.end()) return;
  for (OutputFile& file : files->second) file.name = safe;
}

void Outputter::MakeVolumeSuffixes(const std::string& uid, std::map<VolumeId, std::string>& suffixes) {
  SeriesHandler* handler = converter->GetHandler(uid);
  if (!handler) return;
  const std::vector<VolumeId> ids = handler->GetVolumeIds();
  if (ids.empty()) return;
  const int kind = GetSeriesKind(handler->GetSeriesFiles());

  // Comparing with the first volume is enough: if all equal it in a field, that field does not
  // vary and stays out of the suffixes.
  const VolumeId& first = *ids.begin();
  bool sequenceVaries = false, derivedVaries = false, echoVaries = false;
  bool acquisitionVaries = false, triggerVaries = false, temporalVaries = false;
  int largestEcho = first.echoNumber;
  int largestAcquisition = first.acquisitionNumber;
  int smallestAcquisition = first.acquisitionNumber;
  for (const VolumeId& id : ids) {
    sequenceVaries |= id.sequenceName != first.sequenceName;
    derivedVaries |= id.isDerived != first.isDerived;
    echoVaries |= id.echoNumber != first.echoNumber;
    acquisitionVaries |= id.acquisitionNumber != first.acquisitionNumber;
    triggerVaries |= id.triggerTime != first.triggerTime;
    temporalVaries |= id.temporalPositionId != first.temporalPositionId;
    largestEcho = std::max(largestEcho, id.echoNumber);
    largestAcquisition = std::max(largestAcquisition, id.acquisitionNumber);
    smallestAcquisition = std::min(smallestAcquisition, id.acquisitionNumber);
  }

  const bool numaris = kind == kNumarisMosaic;
  // For this kind, acquisitions count from the smallest: 12 to 21 become 1 to 10, so the width is
  // 2 and the first is "01". Otherwise the numbers stand as they are, and 7 beside a largest of
  // 120 becomes "007".
  const int acquisitionWidth = numaris ? DecimalWidth(largestAcquisition - smallestAcquisition + 1)
                                       : DecimalWidth(largestAcquisition);
  for (const VolumeId& id : ids) {
    std::string suffix;
    if (sequenceVaries && !id.sequenceName.empty()) suffix += "_" + id.sequenceName;
    if (derivedVaries && id.isDerived) suffix += "_D";
    if (echoVaries) suffix += "_" + Padded(id.echoNumber, DecimalWidth(largestEcho));
    if (acquisitionVaries) {
      const int number = numaris ? id.acquisitionNumber - smallestAcquisition + 1 : id.acquisitionNumber;
      suffix += "_" + Padded(number, acquisitionWidth);
    }
    if (triggerVaries) suffix += "_" + FloatToText(id.triggerTime);
    if (temporalVaries) suffix += "_" + std::to_string(id.temporalPositionId);
    suffixes[id] = SanitizePathName(suffix);
  }
  // Has to follow the loop, as it compares finished suffixes; sanitizing can make two different
  // sequence names alike.
  NumberAlikeVolumes(ids, suffixes);
}

void Outputter::NumberAlikeVolumes(const std::vector<VolumeId>& ids, std::map<VolumeId, std::string>& suffixes) {
  // Volumes the rules above do not tell apart (the repeats of a split volume, volumes of
  // another matrix or orientation) get "_t" and their number among them, in volume order.
  std::map<std::string, std::vector<VolumeId>> alike;
  for (const VolumeId& id : ids) alike[suffixes[id]].push_back(id);
  size_t largest = 0;
  for (const auto& entry : alike) largest = std::max(largest, entry.second.size());
  if (largest < 2) return;
  // One width serves every group: if the largest has 12 volumes, a group of two also gets "_t01"
  // and "_t02".
  const int width = DecimalWidth(static_cast<int>(largest));
  for (const auto& [suffix, group] : alike) {
    // A suffix held by a single volume already tells it apart and stays unnumbered.
    if (group.size() < 2) continue;
    for (size_t k = 0; k < group.size(); ++k) suffixes[group[k]] = suffix + "_t" + Padded(static_cast<int>(k + 1), width);
  }
}

std::string Outputter::GetVolumeSuffix(const VolumeId& id, std::map<VolumeId, std::string>& suffixes) {
  if (suffixes.find(id) == suffixes.end()) MakeVolumeSuffixes(id.seriesUid, suffixes);
  // An id that MakeVolumeSuffixes did not fill in gets an empty suffix, which then stays in the
  // map.
  return suffixes[id];
}

void Outputter::ForgetVolumeSuffixes(const std::string& uid, std::map<VolumeId, std::string>& suffixes) {
  // Called after every added file: the series' keys are adjacent, as keys order by series first.
  VolumeId lowest;
  lowest.seriesUid = uid;
  // The numeric fields take their lowest values so that lower_bound lands no later than the
  // series' first key; a default of 0 could skip keys with negative values.
  lowest.temporalPositionId = lowest.acquisitionNumber = lowest.echoNumber = INT_MIN;
  lowest.triggerTime = -std::numeric_limits<float>::infinity();
  lowest.rows = lowest.columns = lowest.repeat = INT_MIN;
  lowest.orientation.fill(INT_MIN);
  auto entry = suffixes.lower_bound(lowest);
  while (entry != suffixes.end() && entry->first.seriesUid == uid) entry = suffixes.erase(entry);
}

SeriesHandler* Outputter::GetConvertibleHandler(const std::string& uid, SeriesRun& series, PixelType& type,
                                                 int* bits) {
  SeriesHandler* handler = uid.empty() ? nullptr : converter->GetHandler(uid);
  // `type` is to be used only when a handler comes back; the null return covers an empty UID, a
  // series without handler and a refused pixel type.
  if (!handler || !GetPixelType(uid, handler->GetSeriesFiles(), series, type, bits)) return nullptr;
  return handler;
}

std::string Outputter::GetVolumeFileName(const VolumeId& id, std::map<VolumeId, std::string>& suffixes) {
  return GetOutputName(id.seriesUid) + GetVolumeSuffix(id, suffixes);
}

// Replaces character for character, so the length stays: "T1 a/b*2" becomes "T1_a_b_2".
std::string SanitizeName(const std::string& text) {
  static const std::string unsafe = "\\/:*?\"<>|;, ";
  std::string safe = text;
  for (char& c : safe) {
    if (unsafe.find(c) != std::string::npos) c = '_';
  }
  return safe;
}

std::string SanitizeLabel(const std::string& text) {
  // As a directory, "." or ".." would lead to the current or parent folder instead of one of its
  // own.
  if (text == "." || text == "..") return "_";
  std::string safe = text;
  for (char& c : safe) {
    // Spaces, colons and the like are kept here, unlike in SanitizeName; only separators, NUL and
    // line breaks change.
    if (c == '/' || c == '\\' || c == '\0' || c == '\r' || c == '\n') c = '_';
  }
  return safe;
}

std::string SanitizePathName(const std::string& text) {
  if (text == "." || text == "..") return "_";
  std::string safe = SanitizeName(text);
  for (char& c : safe) {
    // A NUL would end the path early once it is passed on as a C string.
    if (c == '\0' || c == '\r' || c == '\n') c = '_';
  }
  return safe;
}

}  // namespace zel
