/*
 * Gives the general behaviour of a series whose images are each one slice, which mosaic handlers
 * override in part. GetVolumePlan groups the files into volumes and caches the result, and the
 * volume keys, slice counts and read plan come from it. StreamVolumes turns that plan into a
 * ReadPlan and leaves the reading to RunReadPlan. Sizes and the information text come from
 * first-file lookups, with a per-volume correction of the pixel spacing.
 */
#include "series/SeriesHandler.h"

#include <algorithm>
#include <map>

#include "dicom/NumberText.h"
#include "series/FrameInfo.h"
#include "series/ReadRunner.h"
#include "series/SyntaxInfo.h"

namespace zel {
namespace {

// Lines of the information text shown only when the first file has the element.
const struct {
  // Printed as it stands in front of the value, so it carries its own colon and space.
  const char* label;
  // The dictionary name handed to SeriesFiles::Find. The lines appear in the order of this table.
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
  // An overriding handler may return another length; this makes the indexing below valid and fills
  // missing sizes with 0.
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

// The four overloads cover the pixel types for which RunReadPlan is instantiated. A further type
// needs an overload here and an instantiation there.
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
  // Going through c_str() cuts the text at its first NUL, which DICOM uses to pad a UID to even
  // length, so "1.2.3" plus a NUL prints as 1.2.3.
  series.Tell("Reading series " + std::string(uid.c_str()));
  // The plan's entries point at path keys of seriesFiles, so the table must not lose files while
  // this call runs.
  return RunReadPlan(GetReadPlan(), seriesFiles, series, take, ready);
}

ReadPlan SeriesHandler::GetReadPlan() {
  std::string uid;
  seriesFiles.Find("SERIES_INSTANCE_UID", uid);
  const VolumePlan& plan = GetVolumePlan();
  const std::string printed = uid.c_str();
  ReadPlan reads;
  // Both findings are warnings: RunReadPlan says them first, and the series is still read.
  if (plan.incompleteRepeats) {
    reads.said.push_back({Problem::Kind::Warning, uid,
                          "Warning: series " + printed + ": " + std::to_string(plan.positions) + " positions hold " +
                              std::to_string(plan.fewestFiles) + " to " + std::to_string(plan.mostFiles) +
                              " files; volumes are incomplete"});
  }
  if (plan.unevenSpacing) {
    reads.said.push_back({Problem::Kind::Warning, uid,
                          "Warning: series " + printed + ": slice spacing varies from " +
                              FloatToText(plan.smallestGap) + " to " + FloatToText(plan.largestGap) + " mm"});
  }

  // Every planned slice in plan order, volume after volume, its header asked in that order. A
  // later file at a position of its volume sets the file before it aside (a file without a
  // position beside one placed at 0 still cannot be placed).
  reads.setAsideReason = "a later file has the same slice position";
  for (const auto& [id, volume] : plan.volumes) {
    // Filled completely before any entry is made, since an entry must know whether a later one
    // takes its position. Slices at 0, 3, 3, 6 give 0:0, 3:2, 6:3, so slice 1 is set aside and
    // slice 2 is kept.
    std::map<float, size_t> last;  // the last slice at each position
    for (size_t k = 0; k < volume.slices.size(); ++k) last[volume.slices[k].position] = k;
    // Image size and slice size are the same here, because each image is a whole slice. The volume
    // is appended first, so that size() - 1 below is its index.
    reads.volumes.push_back({id, id.rows, id.columns, id.rows, id.columns, {}});
    for (size_t k = 0; k < volume.slices.size(); ++k) {
      const PlannedSlice& slice = volume.slices[k];
      // Slices that are set aside are checked as well, so one with too little pixel data also
      // refuses the series.
      reads.headerChecks.push_back({reads.volumes.size() - 1, k});
      reads.volumes.back().entries.push_back(
          {slice.path, slice.frame, kWholeImage, slice.position, last[slice.position] != k});
    }
  }
  return reads;
}

// Plans again only after the table has taken a file. The returned reference is to the cached
// member, whose contents are replaced by the next call after such a change.
const VolumePlan& SeriesHandler::GetVolumePlan() {
  if (planRevision != seriesFiles.Revision()) {
    plan = PlanVolumes(seriesFiles);
    planRevision = seriesFiles.Revision();
  }
  return plan;
}

std::vector<VolumeId> SeriesHandler::GetVolumeIds() {
  std::vector<VolumeId> ids;
  // The order is that of the plan's volumes, which GetReadPlan follows too, so index k means the
  // same volume in both.
  for (const auto& entry : GetVolumePlan().volumes) ids.push_back(entry.first);
  return ids;
}

int SeriesHandler::GetNumberOfSlices() {
  size_t most = 0;
  // The fullest volume decides: volumes of 30 and 28 slices give 30. Slices that GetReadPlan sets
  // aside are included in the count.
  for (const auto& entry : GetVolumePlan().volumes) most = std::max(most, entry.second.slices.size());
  return static_cast<int>(most);
}

// Counts through GetVolumeIds, so a handler that overrides the keys gets a matching number without
// overriding this.
int SeriesHandler::GetNumberOfVolumes() { return static_cast<int>(GetVolumeIds().size()); }

std::vector<float> SeriesHandler::GetPixelSpacing() {
  // The third entry stays 0 for the caller to fill with the slice step. Without the element all
  // three are 0.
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
  // A spacing that is absent or given as 0 falls back to the thickness: 0 with a thickness of 3
  // gives 3.
  if (size[2] == 0) seriesFiles.Find("SLICE_THICKNESS", size[2]);
  return size;
}

std::vector<float> SeriesHandler::GetVoxelSize(const VolumeId& id) {
  std::vector<float> size = GetVoxelSize();
  const HeaderRecord* first = seriesFiles.GetFirstRecord();
  // A mosaic's header spacing belongs to the whole image and would undo the scaling to one tile.
  if (IsMosaic() || !first) return size;
  const auto planned = GetVolumePlan().volumes.find(id);
  // A key that is not in the plan, or a volume without slices, gets the series' size.
  if (planned == GetVolumePlan().volumes.end() || planned->second.slices.empty()) return size;
  const PlannedSlice& front = planned->second.slices.front();
  const SliceFacts& own = seriesFiles.RecordOf(*front.path).Slice(front.frame);
  // Header is compared with header, not with the computed size, so the series' values stay unless
  // this volume's front slice really differs from the first file. The slice step in size[2] is
  // kept either way.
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
