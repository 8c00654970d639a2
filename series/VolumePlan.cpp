#include "series/VolumePlan.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "dicom/HeaderRecord.h"
#include "series/SeriesFiles.h"
#include "series/SliceGeometry.h"

namespace zel {
namespace {

// Positions closer than this along the normal are one position.
const float kSamePosition = 0.01f;

// One slice: a single-frame file, or one frame of a multi-frame file.
struct FileAt {
  const std::string* path;
  const HeaderRecord* record;
  int frame;       // -1 for a single-frame file
  bool placed;     // has a position along the normal
  float position;  // 0 when not placed
};

using Groups = std::map<VolumeId, std::vector<FileAt>>;

bool DifferOnlyInAcquisition(const VolumeId& a, const VolumeId& b) {
  VolumeId other = b;
  other.acquisitionNumber = a.acquisitionNumber;
  return a == other;
}

// Positions in ascending order, `kSamePosition` or more apart.
bool Distinct(std::vector<float> positions) {
  std::sort(positions.begin(), positions.end());
  for (size_t i = 1; i < positions.size(); ++i) {
    if (positions[i] - positions[i - 1] < kSamePosition) return false;
  }
  return true;
}

// One-slice volumes at distinct positions of one plane, differing only in their acquisition
// number, are the slices of one stack; it takes the key of the lowest acquisition number.
void JoinReformattedSlices(Groups& groups) {
  if (groups.size() < 2) return;
  const VolumeId& first = groups.begin()->first;
  std::vector<float> positions;
  for (const auto& [id, group] : groups) {
    if (group.size() != 1 || !group.front().placed || !DifferOnlyInAcquisition(first, id)) return;
    positions.push_back(group.front().position);
  }
  if (!Distinct(positions)) return;
  std::vector<FileAt> stack;
  for (const auto& entry : groups) stack.push_back(entry.second.front());
  const VolumeId key = first;
  groups.clear();
  groups[key] = std::move(stack);
}

// The files of one volume by position, all placed or all unplaced: placed ones in ascending
// position, a new position from `kSamePosition` on; unplaced ones all at one.
std::vector<std::vector<const FileAt*>> ClusterByPosition(const std::vector<FileAt>& group) {
  std::vector<const FileAt*> placed;
  std::vector<const FileAt*> unplaced;
  for (const FileAt& file : group) (file.placed ? placed : unplaced).push_back(&file);
  std::stable_sort(placed.begin(), placed.end(),
                   [](const FileAt* a, const FileAt* b) { return a->position < b->position; });
  std::vector<std::vector<const FileAt*>> clusters;
  float start = 0;
  for (const FileAt* file : placed) {
    if (clusters.empty() || file->position - start >= kSamePosition) {
      clusters.emplace_back();
      start = file->position;
    }
    clusters.back().push_back(file);
  }
  if (!unplaced.empty()) clusters.push_back(unplaced);
  return clusters;
}

// Files at one position in acquisition order; the frames of one file in stored order.
bool AcquiredBefore(const FileAt* a, const FileAt* b) {
  return std::forward_as_tuple(a->record->instanceNumber, a->record->acquisitionTime, *a->path, a->frame) <
         std::forward_as_tuple(b->record->instanceNumber, b->record->acquisitionTime, *b->path, b->frame);
}

PlannedSlice Planned(const FileAt& file) { return {file.path, file.position, file.placed, file.frame}; }

void PlanGroup(const VolumeId& id, const std::vector<FileAt>& group, VolumePlan& plan) {
  std::vector<std::vector<const FileAt*>> clusters = ClusterByPosition(group);
  size_t fewest = group.size();
  size_t most = 0;
  for (const auto& cluster : clusters) {
    fewest = std::min(fewest, cluster.size());
    most = std::max(most, cluster.size());
  }
  if (most <= 1) {
    for (const FileAt& file : group) plan.volumes[id].slices.push_back(Planned(file));
    return;
  }
  for (auto& cluster : clusters) {
    std::sort(cluster.begin(), cluster.end(), AcquiredBefore);
    for (size_t k = 0; k < cluster.size(); ++k) {
      VolumeId repeat = id;
      repeat.repeat = static_cast<int>(k + 1);
      plan.volumes[repeat].slices.push_back(Planned(*cluster[k]));
    }
  }
  if (fewest == most) return;
  plan.fewestFiles = plan.incompleteRepeats ? std::min(plan.fewestFiles, static_cast<int>(fewest)) : static_cast<int>(fewest);
  plan.mostFiles = std::max(plan.mostFiles, static_cast<int>(most));
  plan.positions += static_cast<int>(clusters.size());
  plan.incompleteRepeats = true;
}

void CheckSpacing(VolumePlan& plan) {
  for (auto& [id, volume] : plan.volumes) {
    std::sort(volume.slices.begin(), volume.slices.end(), [](const PlannedSlice& a, const PlannedSlice& b) {
      return std::forward_as_tuple(*a.path, a.frame) < std::forward_as_tuple(*b.path, b.frame);
    });
    std::vector<float> positions;
    for (const PlannedSlice& slice : volume.slices) positions.push_back(slice.position);
    std::sort(positions.begin(), positions.end());
    if (positions.size() < 3) continue;
    float smallest = positions[1] - positions[0];
    float largest = smallest;
    for (size_t i = 2; i < positions.size(); ++i) {
      smallest = std::min(smallest, positions[i] - positions[i - 1]);
      largest = std::max(largest, positions[i] - positions[i - 1]);
    }
    if (largest - smallest <= 0.01f * smallest || largest - smallest <= 0.01f) continue;
    plan.smallestGap = plan.unevenSpacing ? std::min(plan.smallestGap, smallest) : smallest;
    plan.largestGap = plan.unevenSpacing ? std::max(plan.largestGap, largest) : largest;
    plan.unevenSpacing = true;
  }
}

// The ranks (from 1) of the effective echo times of the frames of a series.
std::map<double, int> RankEchoTimes(const SeriesFiles& files) {
  std::map<double, int> ranks;
  for (const auto& entry : files.files) {
    for (const FrameFacts& frame : files.RecordOf(entry.first).frames) {
      if (frame.hasEchoTime) ranks[frame.echoTime] = 0;
    }
  }
  int rank = 0;
  for (auto& entry : ranks) entry.second = ++rank;
  return ranks;
}

int Steps(float value) { return static_cast<int>(std::lround(std::clamp(value, -2.0f, 2.0f) * 1e4f)); }

// The key of one frame: its file's, with what the frame's groups give in place of the file's.
VolumeId FrameVolumeId(const VolumeId& file, const FrameFacts& frame, const std::map<double, int>& echoRanks) {
  VolumeId id = file;
  if (frame.hasEchoTime) id.echoNumber = echoRanks.at(frame.echoTime);
  if (frame.hasTemporalIndex) id.temporalPositionId = frame.temporalIndex;
  id.frameType = frame.frameType;
  if (frame.hasBValue) id.bValue = static_cast<float>(frame.bValue);
  if (frame.hasDirection) {
    for (int k = 0; k < 3; ++k) id.direction[k] = Steps(frame.direction[k]);
  }
  id.stackId = frame.stackId;
  id.dimensions = frame.dimensionKey;
  for (int k = 0; k < 6; ++k) id.orientation[k] = Steps(frame.orientation[k]);
  return id;
}

}  // namespace

VolumePlan PlanVolumes(const SeriesFiles& files) {
  VolumePlan plan;
  if (files.files.empty()) return plan;
  // Volumes in the first file's plane take their positions along its normal, as they always
  // have (a multi-frame file's plane is its first frame's); a volume of another orientation
  // along its own.
  float seriesNormal[3];
  SliceNormal(files.RecordOf(files.files.begin()->first).orientation, seriesNormal);
  const VolumeId& firstId = files.files.begin()->second;

  const std::map<double, int> echoRanks = RankEchoTimes(files);
  Groups groups;
  for (const auto& [path, id] : files.files) {
    const HeaderRecord& record = files.RecordOf(path);
    if (!record.IsMultiFrame()) {
      groups[id].push_back({&path, &record, -1, false, 0});
      continue;
    }
    for (size_t k = 0; k < record.frames.size(); ++k)
      groups[FrameVolumeId(id, record.frames[k], echoRanks)].push_back({&path, &record, static_cast<int>(k), false, 0});
  }
  for (auto& [id, group] : groups) {
    const FileAt& front = group.front();
    float normal[3] = {seriesNormal[0], seriesNormal[1], seriesNormal[2]};
    if (id.orientation != firstId.orientation) SliceNormal(front.record->Slice(front.frame).orientation, normal);
    for (FileAt& file : group) {
      const SliceFacts& slice = file.record->Slice(file.frame);
      if (!slice.positionComplete) continue;
      const float position = DistanceAlongNormal(slice.position, normal);
      file.placed = std::isfinite(position);
      file.position = file.placed ? position : 0;
    }
  }
  JoinReformattedSlices(groups);
  for (const auto& [id, group] : groups) {
    std::vector<FileAt> placed, unplaced;
    for (const FileAt& file : group) (file.placed ? placed : unplaced).push_back(file);
    if (!placed.empty()) PlanGroup(id, placed, plan);
    VolumeId none = id;
    none.unplaced = true;
    if (!unplaced.empty()) PlanGroup(none, unplaced, plan);
  }
  CheckSpacing(plan);
  return plan;
}

}  // namespace zel
