#include "series/MosaicHandler.h"

#include <algorithm>
#include <set>

#include "dicom/PixelData.h"
#include "run/InOrder.h"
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

bool MosaicHandler::StreamVolumes(const VolumeTaker<unsigned char>& take, SeriesRun& series,
                                  const VolumeReady<unsigned char>& ready) {
  return ReadMosaics(take, series, ready);
}
bool MosaicHandler::StreamVolumes(const VolumeTaker<signed char>& take, SeriesRun& series,
                                  const VolumeReady<signed char>& ready) {
  return ReadMosaics(take, series, ready);
}
bool MosaicHandler::StreamVolumes(const VolumeTaker<unsigned short>& take, SeriesRun& series,
                                  const VolumeReady<unsigned short>& ready) {
  return ReadMosaics(take, series, ready);
}
bool MosaicHandler::StreamVolumes(const VolumeTaker<short>& take, SeriesRun& series,
                                  const VolumeReady<short>& ready) {
  return ReadMosaics(take, series, ready);
}

template <typename T>
bool MosaicHandler::ReadMosaics(const VolumeTaker<T>& take, SeriesRun& series, const VolumeReady<T>& ready) {
  std::string uid;
  seriesFiles.Find("SERIES_INSTANCE_UID", uid);
  series.Tell("Reading series " + std::string(uid.c_str()));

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
    series.Fail("Series " + std::string(uid.c_str()) + ": a " + std::to_string(mosaicRows) + " x " +
                std::to_string(mosaicColumns) + " mosaic holds " + std::to_string(grid.Capacity()) +
                " whole tiles of " + std::to_string(tileRows) + " x " + std::to_string(tileColumns) + ", not " +
                std::to_string(slices) + "; only those are read");
  }
  const int tiles = std::min({slices, grid.Capacity(), static_cast<int>(positions.size())});
  const std::size_t values =
      mosaicRows > 0 && mosaicColumns > 0 ? std::size_t(mosaicRows) * std::size_t(mosaicColumns) : 0;
  const unsigned bytes = static_cast<unsigned>(values * sizeof(T));

  // The files by volume key, each key's files in path order: the last gives the volume, and
  // those before it are set aside.
  struct File {
    const std::string* path;
    const VolumeId* id;
    bool givesVolume;
  };
  std::vector<File> files;
  for (const auto& [path, id] : seriesFiles.files) files.push_back({&path, &id, false});
  std::stable_sort(files.begin(), files.end(), [](const File& a, const File& b) { return *a.id < *b.id; });
  for (size_t k = 0; k < files.size(); ++k) files[k].givesVolume = k + 1 == files.size() || *files[k + 1].id != *files[k].id;

  // What the headers tell refuses the series before anything is read: the first file in path
  // order that falls short.
  for (const auto& [path, id] : seriesFiles.files) {
    std::string problem;
    if (!PixelDataMayHold(seriesFiles.RecordOf(path), -1, bytes, &problem)) {
      RefuseShortPixelData(series, path, mosaicRows, mosaicColumns, problem);
      return false;
    }
  }
  SetAsideLog setAside;
  for (const File& file : files)
    if (!file.givesVolume) setAside.Count(*file.id);
  setAside.Report(uid, seriesFiles.CollectVolumeIds(), "a later file has the same volume key", series);

  // Each file decoded (when compressed) and cut into tiles on the series' readers, a volume
  // each ahead; taken in order, the first that falls short refusing the series. A slot keeps
  // its image and tiles for the next file, which has the same sizes.
  struct Read {
    bool whole = false;  // every value of the mosaic was there
    std::string problem;
    std::vector<T> image;
    Volume<T> volume;
  };
  const unsigned makers = series.Readers();
  return MakeInOrder<Read>(
      files.size(), makers, makers + 1,
      [&](size_t k, Read& read, unsigned) {
        const std::string& path = *files[k].path;
        read.problem.clear();
        read.whole = ReadPixelData(path, seriesFiles.RecordOf(path), read.image, bytes, &read.problem) &&
                     read.image.size() >= values;
        read.volume.rows = tileRows;
        read.volume.columns = tileColumns;
        if (!read.whole || !files[k].givesVolume) return;
        // A taker that moved the tiles away left the slot without them.
        if (read.volume.slices.size() != static_cast<size_t>(tiles)) read.volume.slices.clear();
        for (int i = 0; i < tiles; ++i) grid.ExtractTile(read.image, i, read.volume.slices[positions[size_t(i)]]);
        if (ready) ready(*files[k].id, read.volume);
      },
      [&](size_t k, Read& read) {
        if (!read.whole) {
          RefuseShortPixelData(series, *files[k].path, mosaicRows, mosaicColumns, read.problem);
          return false;
        }
        return !files[k].givesVolume || take(*files[k].id, read.volume);
      });
}

}  // namespace zel
