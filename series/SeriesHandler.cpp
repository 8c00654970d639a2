#include "series/SeriesHandler.h"

#include <wx/log.h>

#include "dicom/DicomFile.h"
#include "series/FloatText.h"
#include "series/NumberList.h"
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
  return lines;
}

void SeriesHandler::GetVolumes(VolumeMap<unsigned char>& volumes, SeriesRun& series) { ReadVolumes(volumes, series); }
void SeriesHandler::GetVolumes(VolumeMap<signed char>& volumes, SeriesRun& series) { ReadVolumes(volumes, series); }
void SeriesHandler::GetVolumes(VolumeMap<unsigned short>& volumes, SeriesRun& series) { ReadVolumes(volumes, series); }
void SeriesHandler::GetVolumes(VolumeMap<short>& volumes, SeriesRun& series) { ReadVolumes(volumes, series); }

template <typename T>
void SeriesHandler::ReadVolumes(VolumeMap<T>& volumes, SeriesRun& series) {
  volumes.clear();
  std::string orientation;
  seriesFiles.Find("IMAGE_ORIENTATION_PATIENT", orientation);
  float r[3], c[3];
  for (int k = 0; k < 3; ++k) {
    r[k] = ReadListNumber(orientation, k);
    c[k] = ReadListNumber(orientation, k + 3);
  }
  const float normal[3] = {r[1] * c[2] - r[2] * c[1], r[2] * c[0] - r[0] * c[2], r[0] * c[1] - r[1] * c[0]};

  std::string uid;
  seriesFiles.Find("SERIES_INSTANCE_UID", uid);
  // wxLogStatus exists only in GUI builds; a status record reaches the status bar alike.
  wxLogGeneric(wxLOG_Status, "Reading series %s", uid.c_str());

  int columns = 0;
  int rows = 0;
  seriesFiles.Find("IMAGE_COLUMNS", columns);
  seriesFiles.Find("IMAGE_ROWS", rows);
  const std::size_t values = rows > 0 && columns > 0 ? std::size_t(rows) * std::size_t(columns) : 0;

  SetAsideLog setAside;
  for (const auto& [path, id] : seriesFiles.files) {
    DicomFile file(path.c_str());
    auto volume = volumes.find(id);
    if (volume == volumes.end()) volume = volumes.emplace(id, Volume<T>{rows, columns, {}}).first;

    std::string position;
    file.Find("IMAGE_POSITION_PATIENT", position);
    float distance = 0;
    for (int k = 0; k < 3; ++k) distance += ReadListNumber(position, k) * normal[k];

    std::vector<T> slice;
    file.GetPixelData(slice, values * sizeof(T));
    if (slice.size() < values) {
      RefuseShortPixelData(series, path, rows, columns);
      volumes.clear();
      return;
    }
    auto stored = volume->second.slices.try_emplace(distance);
    if (!stored.second) setAside.Count(id);
    stored.first->second = std::move(slice);

    series.Yield();
  }
  setAside.Report(uid, seriesFiles.CollectVolumeIds(), "a later file has the same slice position");
}

int SeriesHandler::GetNumberOfSlices() {
  int files = static_cast<int>(seriesFiles.files.size());
  int volumes = GetNumberOfVolumes();
  return volumes > 0 ? files / volumes : files;
}

int SeriesHandler::GetNumberOfVolumes() { return seriesFiles.CountVolumes(); }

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
