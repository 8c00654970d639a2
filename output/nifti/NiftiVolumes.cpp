#include "output/nifti/NiftiVolumes.h"

#include <algorithm>
#include <cmath>

#include "output/PixelType.h"
#include "series/MosaicGrid.h"
#include "series/MosaicHandler.h"
#include "series/SeriesHandler.h"

namespace zel {
namespace {

// hhmmss.ffffff as seconds since midnight.
double SecondsOfDay(double time) {
  const double hours = std::floor(time / 10000);
  const double minutes = std::floor(time / 100) - hours * 100;
  return hours * 3600 + minutes * 60 + (time - std::floor(time / 100) * 100);
}

// A plain volume: its planned slices by position, a later one at the same position taking its
// place as it does when the volume is read.
NiftiVolume PlacePlain(SeriesHandler& handler, const VolumeId& id, const PlannedVolume& planned) {
  const SeriesFiles& files = handler.GetSeriesFiles();
  std::map<float, const PlannedSlice*> byPosition;
  for (const PlannedSlice& slice : planned.slices) byPosition.insert_or_assign(slice.position, &slice);
  NiftiVolume volume;
  volume.id = id;
  volume.rows = id.rows;
  volume.columns = id.columns;
  volume.samples = HoldsColour(files) ? 3 : 1;
  volume.slices = static_cast<int>(byPosition.size());
  std::vector<const SliceFacts*> stack;
  for (const auto& [position, slice] : byPosition) {
    const SliceFacts& facts = files.RecordOf(*slice->path).Slice(slice->frame);
    stack.push_back(&facts);
    volume.scales[position] = ScaleOf(facts);
    const HeaderRecord& record = files.RecordOf(*slice->path);
    // A frame's own time where its file gives one, as enhanced files do frame by frame.
    const double time = slice->frame >= 0 && record.frames[size_t(slice->frame)].acquisitionTime > 0
                            ? record.frames[size_t(slice->frame)].acquisitionTime
                            : record.acquisitionTime;
    volume.acquisitionTimes.push_back(SecondsOfDay(time));
    volume.triggerTimes.push_back(record.triggerTime);
    volume.timerTimes.push_back(record.rtiaTime);
  }
  if (!byPosition.empty()) {
    volume.firstPath = byPosition.begin()->second->path;
    volume.firstFrame = byPosition.begin()->second->frame;
  }
  const std::vector<float> size = handler.GetVoxelSize(id);
  volume.geometry = StackGeometry(stack, size.size() > 2 ? size[2] : 0);
  return volume;
}

// The tiles of a mosaic whose file places each of them (a UIH mosaic): a stack of the first
// `tiles`, in the order of their positions, each with the mosaic's orientation and spacing.
NiftiGeometry PlacedTiles(const HeaderRecord& record, const std::vector<float>& positions, int tiles,
                          double sliceDistance) {
  std::vector<SliceFacts> placed(size_t(tiles), record);
  for (size_t k = 0; k < placed.size(); ++k) {
    for (int axis = 0; axis < 3; ++axis) placed[k].position[axis] = record.tilePositions[k][size_t(axis)];
    placed[k].positionComplete = true;
  }
  std::vector<const SliceFacts*> stack;
  for (const SliceFacts& tile : placed) stack.push_back(&tile);
  std::stable_sort(stack.begin(), stack.end(), [&](const SliceFacts* a, const SliceFacts* b) {
    return positions[size_t(a - placed.data())] < positions[size_t(b - placed.data())];
  });
  return StackGeometry(stack, sliceDistance);
}

// A mosaic volume: its file's tiles at the handler's slice positions.
NiftiVolume PlaceMosaic(MosaicHandler& handler, const VolumeId& id) {
  const SeriesFiles& files = handler.GetSeriesFiles();
  NiftiVolume volume;
  volume.id = id;
  // A later file with the same key takes the volume's place, as it does when read.
  for (const auto& [path, key] : files.files) {
    if (key == id) volume.firstPath = &path;
  }
  if (!volume.firstPath) return volume;
  const HeaderRecord& record = files.RecordOf(*volume.firstPath);
  volume.rows = handler.GetRows();
  volume.columns = handler.GetColumns();
  const std::vector<float> positions = handler.GetSlicePositions();
  const MosaicGrid grid(record.rows, record.columns, volume.rows, volume.columns);
  volume.slices = std::min(grid.Capacity(), static_cast<int>(positions.size()));
  if (volume.slices <= 0) return volume;
  for (int tile = 0; tile < volume.slices; ++tile) volume.scales[positions[tile]] = ScaleOf(record);
  if (record.tilePositions.size() >= size_t(volume.slices)) {
    volume.geometry = PlacedTiles(record, positions, volume.slices, handler.GetVoxelSize()[2]);
    return volume;
  }
  // The first written tile is the one of the lowest position.
  const float lowest = *std::min_element(positions.begin(), positions.begin() + volume.slices);
  volume.geometry = MosaicGeometry(record, record.rows, record.columns, volume.rows, volume.columns,
                                   lowest - positions.front(), handler.GetVoxelSize()[2]);
  return volume;
}

bool SameImage(const NiftiVolume& a, const NiftiVolume& b) {
  return a.rows == b.rows && a.columns == b.columns && a.slices == b.slices && a.id.echoNumber == b.id.echoNumber &&
         a.id.isDerived == b.id.isDerived && a.id.frameType == b.id.frameType &&
         a.id.phasePolarity == b.id.phasePolarity &&
         SameAffine(a.geometry.affine, b.geometry.affine);
}

}  // namespace

std::vector<NiftiVolume> PlaceVolumes(SeriesHandler& handler) {
  std::vector<NiftiVolume> volumes;
  if (handler.IsMosaic()) {
    auto& mosaic = static_cast<MosaicHandler&>(handler);
    for (const VolumeId& id : handler.GetVolumeIds()) volumes.push_back(PlaceMosaic(mosaic, id));
    return volumes;
  }
  for (const auto& [id, planned] : handler.GetVolumePlan().volumes) volumes.push_back(PlacePlain(handler, id, planned));
  return volumes;
}

std::vector<std::vector<size_t>> GroupVolumes(const std::vector<NiftiVolume>& volumes) {
  std::vector<std::vector<size_t>> groups;
  for (size_t v = 0; v < volumes.size(); ++v) {
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const std::vector<size_t>& g) { return SameImage(volumes[g.front()], volumes[v]); });
    if (group == groups.end()) {
      groups.push_back({v});
    } else {
      group->push_back(v);
    }
  }
  return groups;
}

double EchoTimeOf(SeriesHandler& handler, const NiftiVolume& volume) {
  if (!volume.firstPath) return 0;
  const SeriesFiles& files = handler.GetSeriesFiles();
  const HeaderRecord& record = files.RecordOf(*volume.firstPath);
  if (volume.firstFrame >= 0 && record.frames[static_cast<size_t>(volume.firstFrame)].hasEchoTime)
    return record.frames[static_cast<size_t>(volume.firstFrame)].echoTime;
  // Every record keeps its own echo time, read when the file was added.
  return record.echoTime;
}

}  // namespace zel
