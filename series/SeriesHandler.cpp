#include "series/SeriesHandler.h"

#include <algorithm>
#include <deque>
#include <set>

#include "dicom/NumberText.h"
#include "dicom/PixelData.h"
#include "run/InOrder.h"
#include "series/FrameInfo.h"
#include "series/SyntaxInfo.h"
#include "series/SetAsideLog.h"
#include "series/ShortPixelData.h"

namespace zel {
namespace {

// Lines of the information text shown only when the first file has the element.
const struct {
  const char* label;
  const char* name;
} kElementLines[] = {
    {"Study date: ", "STUDY_DATE"},
    {"Study time: ", "STUDY_TIME"},
    {"Series date: ", "SERIES_DATE"},
    {"Series time: ", "SERIES_TIME"},
    {"Subject: ", "PATIENT_NAME"},
    {"Series description: ", "SERIES_DESCRIPTION"},
    {"Manufacturer: ", "MANUFACTURER"},
    {"Model name: ", "MODEL_NAME"},
    {"Study id: ", "STUDY_ID"},
    {"Series number: ", "SERIES_NUMBER"},
    {"Repetition time (ms): ", "REPETITION_TIME"},
    {"Echo time (ms): ", "ECHO_TIME"},
    {"Inversion time (ms): ", "INVERSION_TIME"},
    {"Flip angle: ", "FLIP_ANGLE"},
    {"Number of averages: ", "NUMBER_OF_AVERAGES"},
    {"Slice thickness (mm): ", "SLICE_THICKNESS"},
    {"Slice spacing (mm): ", "SLICE_SPACING"},
    {"Image columns: ", "IMAGE_COLUMNS"},
    {"Image rows: ", "IMAGE_ROWS"},
};

}  // namespace

std::vector<std::string> SeriesHandler::GetStringInfo() {
  std::vector<std::string> lines;
  std::string uid;
  seriesFiles.Find("SERIES_INSTANCE_UID", uid);
  lines.push_back("Series UID: " + uid);
  for (const auto& line : kElementLines) {
    std::string value;
    if (seriesFiles.Find(line.name, value)) lines.push_back(line.label + value);
  }
  std::vector<float> voxelSize = GetVoxelSize();
  voxelSize.resize(3);
  lines.push_back("Voxel size x (mm): " + FloatToText(voxelSize[0]));
  lines.push_back("Voxel size y (mm): " + FloatToText(voxelSize[1]));
  lines.push_back("Number of volumes: " + std::to_string(GetNumberOfVolumes()));
  lines.push_back("Number of slices: " + std::to_string(GetNumberOfSlices()));
  lines.push_back("Number of files: " + std::to_string(seriesFiles.files.size()));
  for (std::string& line : FrameInfoLines(seriesFiles, GetVolumePlan())) lines.push_back(std::move(line));
  for (std::string& line : SyntaxInfoLines(seriesFiles)) lines.push_back(std::move(line));
  return lines;
}

bool SeriesHandler::StreamVolumes(const VolumeTaker<unsigned char>& take, SeriesRun& series,
                                  const VolumeReady<unsigned char>& ready) {
  return ReadVolumes(take, series, ready);
}
bool SeriesHandler::StreamVolumes(const VolumeTaker<signed char>& take, SeriesRun& series,
                                  const VolumeReady<signed char>& ready) {
  return ReadVolumes(take, series, ready);
}
bool SeriesHandler::StreamVolumes(const VolumeTaker<unsigned short>& take, SeriesRun& series,
                                  const VolumeReady<unsigned short>& ready) {
  return ReadVolumes(take, series, ready);
}
bool SeriesHandler::StreamVolumes(const VolumeTaker<short>& take, SeriesRun& series,
                                  const VolumeReady<short>& ready) {
  return ReadVolumes(take, series, ready);
}

template <typename T>
bool SeriesHandler::ReadVolumes(const VolumeTaker<T>& take, SeriesRun& series, const VolumeReady<T>& ready) {
  std::string uid;
  seriesFiles.Find("SERIES_INSTANCE_UID", uid);
  series.Tell("Reading series " + std::string(uid.c_str()));

  const VolumePlan& plan = GetVolumePlan();
  const std::string printed = uid.c_str();
  if (plan.incompleteRepeats) {
    series.Warn("Warning: series " + printed + ": " + std::to_string(plan.positions) + " positions hold " +
                std::to_string(plan.fewestFiles) + " to " + std::to_string(plan.mostFiles) +
                " files; volumes are incomplete");
  }
  if (plan.unevenSpacing) {
    series.Warn("Warning: series " + printed + ": slice spacing varies from " + FloatToText(plan.smallestGap) +
                " to " + FloatToText(plan.largestGap) + " mm");
  }

  // Every planned slice in plan order, volume after volume; `starts`: where each volume
  // starts among them, then their end. A later file at a position of its volume sets the file
  // before it aside (a file without a position beside one placed at 0 still cannot be placed).
  struct Planned {
    const VolumeId* id;
    const PlannedSlice* slice;
  };
  std::vector<Planned> planned;
  std::vector<size_t> starts;
  size_t mostSlices = 1;
  SetAsideLog setAside;
  for (const auto& [id, volume] : plan.volumes) {
    if (!volume.slices.empty()) starts.push_back(planned.size());
    std::set<float> positions;
    for (const PlannedSlice& slice : volume.slices) {
      planned.push_back({&id, &slice});
      if (!positions.insert(slice.position).second) setAside.Count(id);
    }
    mostSlices = std::max(mostSlices, volume.slices.size());
  }
  starts.push_back(planned.size());
  auto valuesOf = [](const VolumeId& id) {
    return id.rows > 0 && id.columns > 0 ? std::size_t(id.rows) * std::size_t(id.columns) : 0;
  };
  // What the headers tell refuses the series before anything is read: the first slice in
  // plan order that falls short.
  for (const Planned& slice : planned) {
    const VolumeId& id = *slice.id;
    std::string problem;
    if (!PixelDataMayHold(seriesFiles.RecordOf(*slice.slice->path), slice.slice->frame,
                          static_cast<unsigned>(valuesOf(id) * sizeof(T)), &problem)) {
      RefuseShortPixelData(series, *slice.slice->path, id.rows, id.columns, problem);
      return false;
    }
  }
  if (!plan.volumes.empty()) {
    std::set<VolumeId> ids;
    for (const auto& entry : plan.volumes) ids.insert(entry.first);
    setAside.Report(uid, ids, "a later file has the same slice position", series);
  }

  const unsigned makers = series.Readers();
  std::deque<SliceReader> slices(makers + 1);
  // One planned slice read on `worker`'s reader: true when it holds every value.
  auto readSlice = [&](const Planned& one, std::vector<T>& pixels, std::string& problem, unsigned worker) {
    const std::string& path = *one.slice->path;
    problem.clear();
    const bool complete = slices[worker].Read(path, seriesFiles.RecordOf(path), one.slice->frame, pixels,
                                              static_cast<unsigned>(valuesOf(*one.id) * sizeof(T)), &problem);
    // Worker 0 is the calling thread.
    if (worker == 0) series.Yield();
    return complete && pixels.size() >= valuesOf(*one.id);
  };
  // The first slice in plan order that falls short refuses the series, as when they are read
  // one by one.
  auto refuse = [&](const Planned& one, const std::string& problem) {
    RefuseShortPixelData(series, *one.slice->path, one.id->rows, one.id->columns, problem);
  };

  // A series of more volumes than readers is read a volume per reader, each volume whole on
  // one of them, which sees it first (`ready`); one of fewer volumes a slice per reader, the
  // volumes put together here. Either way at most a volume per reader is ahead.
  if (plan.volumes.size() > makers) {
    struct ReadVolume {
      Volume<T> volume;
      const Planned* failed = nullptr;
      std::string problem;
    };
    return MakeInOrder<ReadVolume>(
        starts.size() - 1, makers, makers + 1,
        [&](size_t k, ReadVolume& read, unsigned worker) {
          const VolumeId& id = *planned[starts[k]].id;
          read.volume = Volume<T>{id.rows, id.columns, {}};
          read.failed = nullptr;
          for (size_t i = starts[k]; i < starts[k + 1]; ++i) {
            std::vector<T> pixels;
            if (!readSlice(planned[i], pixels, read.problem, worker)) {
              read.failed = &planned[i];
              return;
            }
            read.volume.slices[planned[i].slice->position] = std::move(pixels);
          }
          if (ready) ready(id, read.volume);
        },
        [&](size_t k, ReadVolume& read) {
          if (read.failed) {
            refuse(*read.failed, read.problem);
            return false;
          }
          return take(*planned[starts[k]].id, read.volume);
        });
  }
  struct Read {
    std::vector<T> pixels;
    bool complete = false;
    std::string problem;
  };
  Volume<T> volume;
  return MakeInOrder<Read>(
      planned.size(), makers, (makers + 1) * mostSlices,
      [&](size_t i, Read& read, unsigned worker) { read.complete = readSlice(planned[i], read.pixels, read.problem, worker); },
      [&](size_t i, Read& read) {
        const VolumeId& id = *planned[i].id;
        if (!read.complete) {
          refuse(planned[i], read.problem);
          return false;
        }
        volume.rows = id.rows;
        volume.columns = id.columns;
        volume.slices[planned[i].slice->position] = std::move(read.pixels);
        if (i + 1 < planned.size() && planned[i + 1].id == planned[i].id) return true;
        if (ready) ready(id, volume);
        const bool more = take(id, volume);
        volume = Volume<T>();
        return more;
      });
}

const VolumePlan& SeriesHandler::GetVolumePlan() {
  if (planRevision != seriesFiles.Revision()) {
    plan = PlanVolumes(seriesFiles);
    planRevision = seriesFiles.Revision();
  }
  return plan;
}

std::vector<VolumeId> SeriesHandler::GetVolumeIds() {
  std::vector<VolumeId> ids;
  for (const auto& entry : GetVolumePlan().volumes) ids.push_back(entry.first);
  return ids;
}

int SeriesHandler::GetNumberOfSlices() {
  size_t most = 0;
  for (const auto& entry : GetVolumePlan().volumes) most = std::max(most, entry.second.slices.size());
  return static_cast<int>(most);
}

int SeriesHandler::GetNumberOfVolumes() { return static_cast<int>(GetVolumeIds().size()); }

std::vector<float> SeriesHandler::GetPixelSpacing() {
  std::vector<float> size(3, 0.0f);
  std::string spacing;
  if (seriesFiles.Find("PIXEL_SPACING", spacing)) {
    size[0] = ReadListNumber(spacing, 0);
    size[1] = ReadListNumber(spacing, 1);
  }
  return size;
}

std::vector<float> SeriesHandler::GetVoxelSize() {
  std::vector<float> size = GetPixelSpacing();
  seriesFiles.Find("SLICE_SPACING", size[2]);
  if (size[2] == 0) seriesFiles.Find("SLICE_THICKNESS", size[2]);
  return size;
}

std::vector<float> SeriesHandler::GetVoxelSize(const VolumeId& id) {
  std::vector<float> size = GetVoxelSize();
  const HeaderRecord* first = seriesFiles.GetFirstRecord();
  if (IsMosaic() || !first) return size;
  const auto planned = GetVolumePlan().volumes.find(id);
  if (planned == GetVolumePlan().volumes.end() || planned->second.slices.empty()) return size;
  const PlannedSlice& front = planned->second.slices.front();
  const SliceFacts& own = seriesFiles.RecordOf(*front.path).Slice(front.frame);
  if (own.pixelSpacing[0] != first->pixelSpacing[0] || own.pixelSpacing[1] != first->pixelSpacing[1]) {
    size.resize(3, 0.0f);
    size[0] = own.pixelSpacing[0];
    size[1] = own.pixelSpacing[1];
  }
  return size;
}

int SeriesHandler::GetRows() {
  int rows = 0;
  seriesFiles.Find("IMAGE_ROWS", rows);
  return rows;
}

int SeriesHandler::GetColumns() {
  int columns = 0;
  seriesFiles.Find("IMAGE_COLUMNS", columns);
  return columns;
}

bool SeriesHandler::IsMosaic() { return false; }

}  // namespace zel
