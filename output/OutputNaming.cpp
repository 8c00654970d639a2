/*
 * Builds the parts of output file names. MakeVolumeSuffixes first finds which VolumeId fields vary
 * over the series, then writes only those into each suffix, and NumberAlikeVolumes separates the
 * volumes that still coincide. MakeOutputPlan joins the suffixes with the default name and the
 * folder. DistinctNames works across series instead, on names claimed within a folder.
 */
#include "output/OutputNaming.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "dicom/NumberText.h"
#include "dicom/ValueText.h"
#include "series/SeriesFiles.h"
#include "series/SeriesHandler.h"
#include "series/SeriesKind.h"

namespace zel {
namespace {

int DecimalWidth(int number) { return static_cast<int>(std::to_string(number).size()); }

// `width` is a minimum: 7 at width 3 gives "007", while a longer number is never cut.
std::string Padded(int number, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*d", width, number);
  return text;
}

// The letters of the `count`th name that follows a taken one: 1 "a", 26 "z", 27 "aa", ...
std::string Letters(size_t count) {
  std::string letters;
  // The letters have no zero digit, hence the `count - 1`: 28 gives 'b' (27 % 26 = 1), then count
  // becomes 1 and puts 'a' in front, "ab".
  for (; count > 0; count = (count - 1) / 26) letters.insert(letters.begin(), static_cast<char>('a' + (count - 1) % 26));
  return letters;
}

}  // namespace

std::string SeriesValue(const SeriesFiles& files, const std::string& name) {
  std::string value;
  files.Find(name, value);
  return TrimSpaces(value);
}

std::string DefaultOutputName(const SeriesFiles& files) {
  std::string name = SeriesValue(files, "PATIENT_NAME");
  std::string study = SeriesValue(files, "STUDY_ID");
  if (study.empty()) study = SeriesValue(files, "STUDY_DESCRIPTION");
  // Without a patient name the result starts with the underscore, as in "_S1_4".
  if (!study.empty()) name += "_" + study;
  const std::string series = SeriesValue(files, "SERIES_NUMBER");
  if (!series.empty()) name += "_" + series;
  return SanitizePathName(name);
}

VolumeSuffixes MakeVolumeSuffixes(SeriesHandler& handler) {
  VolumeSuffixes suffixes;
  const std::vector<VolumeId> ids = handler.GetVolumeIds();
  // `first` below needs at least one volume.
  if (ids.empty()) return suffixes;
  const int kind = GetSeriesKind(handler.GetSeriesFiles());

  const VolumeId& first = *ids.begin();
  bool sequenceVaries = false, derivedVaries = false, echoVaries = false;
  bool acquisitionVaries = false, triggerVaries = false, temporalVaries = false;
  int largestEcho = first.echoNumber;
  int largestAcquisition = first.acquisitionNumber;
  int smallestAcquisition = first.acquisitionNumber;
  for (const VolumeId& id : ids) {
    // Comparing with the first volume is enough: if none differs from it, all are equal.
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
  // Mosaic numbers are counted from the smallest: acquisitions 12 to 21 become 1 to 10, two digits
  // wide, so 12 is written "_01". Other kinds keep their numbers, padded to the width of the
  // largest.
  const int acquisitionWidth = numaris ? DecimalWidth(largestAcquisition - smallestAcquisition + 1)
                                       : DecimalWidth(largestAcquisition);
  for (const VolumeId& id : ids) {
    std::string suffix;
    // A volume without a sequence name gets no part here, even when the others do.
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
  // Has to follow the sanitizing, which can make suffixes equal: "_a b" and "_a_b" both end as
  // "_a_b".
  NumberAlikeVolumes(ids, suffixes);
  return suffixes;
}

void NumberAlikeVolumes(const std::vector<VolumeId>& ids, VolumeSuffixes& suffixes) {
  // Volumes the rules above do not tell apart (the repeats of a split volume, volumes of
  // another matrix or orientation) get "_t" and their number among them, in volume order.
  std::map<std::string, std::vector<VolumeId>> alike;
  // The groups hold copies of the suffixes, so the loop below can overwrite the map while it walks
  // them.
  for (const VolumeId& id : ids) alike[suffixes[id]].push_back(id);
  size_t largest = 0;
  for (const auto& entry : alike) largest = std::max(largest, entry.second.size());
  if (largest < 2) return;
  // One width serves all groups: with groups of 12 and 3 volumes, the smaller one gets "_t01" to
  // "_t03".
  const int width = DecimalWidth(static_cast<int>(largest));
  for (const auto& [suffix, group] : alike) {
    if (group.size() < 2) continue;
    for (size_t k = 0; k < group.size(); ++k)
      suffixes[group[k]] = suffix + "_t" + Padded(static_cast<int>(k + 1), width);
  }
}

OutputPlan MakeOutputPlan(SeriesHandler& handler) {
  OutputPlan plan;
  plan.name = DefaultOutputName(handler.GetSeriesFiles());
  plan.suffixes = MakeVolumeSuffixes(handler);
  plan.folder = GetOutputDirectory(handler.GetSeriesFiles());
  return plan;
}

void RenameOutput(OutputPlan& plan, const std::string& name) {
  plan.name = SanitizePathName(name);
  for (OutputFile& file : plan.files) file.name = plan.name;
}

std::vector<std::string> DistinctNames(const std::vector<NameClaim>& claims) {
  using Place = std::pair<std::string, std::string>;  // folder, name
  // `asked` is filled before any name is given out, so that a made-up name can't take one that a
  // later claim asks for. Claims "x", "x", "xa" in one folder get "x", "xb", "xa": the second
  // skips "xa" because the third wants it.
  std::set<Place> asked, held;
  for (const NameClaim& claim : claims) asked.insert({claim.folder, claim.name});
  std::vector<std::string> names(claims.size());
  // Two passes over the same list let a user's name win even when its claim comes later.
  for (const bool users : {true, false}) {
    for (size_t k = 0; k < claims.size(); ++k) {
      const NameClaim& claim = claims[k];
      if (claim.users != users) continue;
      // Its own name unless held; another only when no claim of the folder asks for it.
      auto taken = [&](const std::string& name) {
        return held.count({claim.folder, name}) || (name != claim.name && asked.count({claim.folder, name}));
      };
      std::string name = claim.name;
      // Ends because the claims are finite and each count gives a new name.
      for (size_t count = 1; taken(name); ++count) name = claim.name + Letters(count);
      held.insert({claim.folder, name});
      // Stored by the claim's index, so the result keeps the order given although the passes
      // don't.
      names[k] = name;
    }
  }
  return names;
}

std::string SanitizeName(const std::string& text) {
  // Built from a C string, so NUL is not in the set; SanitizePathName replaces it itself.
  static const std::string unsafe = "\\/:*?\"<>|;, ";
  std::string safe = text;
  for (char& c : safe) {
    if (unsafe.find(c) != std::string::npos) c = '_';
  }
  return safe;
}

std::string SanitizeLabel(const std::string& text) {
  // Only the whole label counts: "..a" stays as it is, and an empty label stays empty.
  if (text == "." || text == "..") return "_";
  std::string safe = text;
  for (char& c : safe) {
    if (c == '/' || c == '\\' || c == '\0' || c == '\r' || c == '\n') c = '_';
  }
  return safe;
}

std::string SanitizePathName(const std::string& text) {
  // Testing before the replacements is enough, since they only put in underscores and can't
  // produce "." or "..".
  if (text == "." || text == "..") return "_";
  std::string safe = SanitizeName(text);
  for (char& c : safe) {
    if (c == '\0' || c == '\r' || c == '\n') c = '_';
  }
  return safe;
}

}  // namespace zel
