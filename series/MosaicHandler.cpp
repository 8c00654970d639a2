#include "series/MosaicHandler.h"

#include <algorithm>

#include <wx/log.h>

#include "dicom/PixelData.h"
#include "run/ParallelFor.h"
#include "series/MosaicGrid.h"
#include "series/SetAsideLog.h"
#include "series/ShortPixelData.h"

namespace zel {

std::vector<std::string> MosaicHandler::GetStringInfo() {
  std::vector<std::string> lines = SeriesHandler::GetStringInfo();
  lines.push_back("Mosaic rows: " + std::to_string(GetRows()));
  lines.push_back("Mosaic columns: " + std::to_string(GetColumns()));
  lines.push_back("Acquisition order: " + GetAcquisitionOrder());
  return lines;
}

std::vector<VolumeId> MosaicHandler::GetVolumeIds() {
  const std::set<VolumeId> ids = seriesFiles.CollectVolumeIds();
  return std::vector<VolumeId>(ids.begin(), ids.end());
}

int MosaicHandler::GetNumberOfSlices() {
  // A slice takes at least one byte of the file: a larger count is not backed by anything.
  const HeaderRecord* first = seriesFiles.GetFirstRecord();
  const uint64_t bytes = first ? first->fileSize : 0;
  const int declared = GetDeclaredSlices();
  return bytes >= static_cast<uint64_t>(std::max(declared, 0)) ? declared : static_cast<int>(bytes);
}

void MosaicHandler::GetVolumes(VolumeMap<unsigned char>& volumes, SeriesRun& series) { ReadMosaics(volumes, series); }
void MosaicHandler::GetVolumes(VolumeMap<signed char>& volumes, SeriesRun& series) { ReadMosaics(volumes, series); }
void MosaicHandler::GetVolumes(VolumeMap<unsigned short>& volumes, SeriesRun& series) { ReadMosaics(volumes, series); }
void MosaicHandler::GetVolumes(VolumeMap<short>& volumes, SeriesRun& series) { ReadMosaics(volumes, series); }

template <typename T>
void MosaicHandler::ReadMosaics(VolumeMap<T>& volumes, SeriesRun& series) {
  std::string uid;
  seriesFiles.Find("SERIES_INSTANCE_UID", uid);
  // wxLogStatus exists only in GUI builds; a status record reaches the status bar alike.
  wxLogGeneric(wxLOG_Status, "Reading series %s", uid.c_str());
  volumes.clear();

  const std::vector<float> positions = GetSlicePositions();
  int mosaicColumns = 0;
  int mosaicRows = 0;
  seriesFiles.Find("IMAGE_COLUMNS", mosaicColumns);
  seriesFiles.Find("IMAGE_ROWS", mosaicRows);
  const int slices = GetDeclaredSlices();
  const int tileRows = GetRows();
  const int tileColumns = GetColumns();

  const MosaicGrid grid(mosaicRows, mosaicColumns, tileRows, tileColumns);
  if (slices > grid.Capacity()) {
    wxLogError("Series %s: a %d x %d mosaic holds %d whole tiles of %d x %d, not %d; only those are read",
               uid.c_str(), mosaicRows, mosaicColumns, grid.Capacity(), tileRows, tileColumns, slices);
  }
  const int tiles = std::min({slices, grid.Capacity(), static_cast<int>(positions.size())});
  const std::size_t values =
      mosaicRows > 0 && mosaicColumns > 0 ? std::size_t(mosaicRows) * std::size_t(mosaicColumns) : 0;

  // Each file decoded (when compressed) and cut into tiles on the series' readers, once; then
  // taken in file order, the first that falls short refusing the series.
  struct Read {
    const std::string* path;
    const VolumeId* id;
    bool whole = false;  // every value of the mosaic was there
    std::string problem;
    std::vector<std::vector<T>> tiles;
  };
  std::vector<Read> read;
  for (const auto& [path, id] : seriesFiles.files) read.push_back({&path, &id, false, {}, {}});
  ParallelFor(read.size(), series.Readers(), [&](size_t k, unsigned) {
    std::vector<T> image;
    const std::string& path = *read[k].path;
    read[k].whole =
        ReadPixelData(path, seriesFiles.RecordOf(path), image, static_cast<unsigned>(values * sizeof(T)), &read[k].problem) &&
        image.size() >= values;
    if (!read[k].whole) return;
    for (int i = 0; i < tiles; ++i) read[k].tiles.push_back(grid.ExtractTile(image, i));
  });

  SetAsideLog setAside;
  for (Read& file : read) {
    auto stored = volumes.insert_or_assign(*file.id, Volume<T>{tileRows, tileColumns, {}});
    if (!stored.second) setAside.Count(*file.id);
    Volume<T>& volume = stored.first->second;
    if (!file.whole) {
      RefuseShortPixelData(series, *file.path, mosaicRows, mosaicColumns, file.problem);
      volumes.clear();
      return;
    }
    for (int i = 0; i < tiles; ++i) volume.slices[positions[i]] = std::move(file.tiles[size_t(i)]);
  }
  setAside.Report(uid, seriesFiles.CollectVolumeIds(), "a later file has the same volume key");
}

}  // namespace zel
