#include "series/MosaicHandler.h"

#include <algorithm>
#include <set>

#include "series/MosaicGrid.h"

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

ReadPlan MosaicHandler::GetReadPlan() {
  std::string uid;
  seriesFiles.Find("SERIES_INSTANCE_UID", uid);
  const std::vector<float> positions = GetSlicePositions();
  int mosaicColumns = 0;
  int mosaicRows = 0;
  seriesFiles.Find("IMAGE_COLUMNS", mosaicColumns);
  seriesFiles.Find("IMAGE_ROWS", mosaicRows);
  const int slices = GetDeclaredSlices();
  const int tileRows = GetRows();
  const int tileColumns = GetColumns();

  ReadPlan reads;
  const MosaicGrid grid(mosaicRows, mosaicColumns, tileRows, tileColumns);
  if (slices > grid.Capacity()) {
    reads.said.push_back({Problem::Kind::Error, uid,
                          "Series " + std::string(uid.c_str()) + ": a " + std::to_string(mosaicRows) + " x " +
                              std::to_string(mosaicColumns) + " mosaic holds " + std::to_string(grid.Capacity()) +
                              " whole tiles of " + std::to_string(tileRows) + " x " + std::to_string(tileColumns) +
                              ", not " + std::to_string(slices) + "; only those are read"});
  }
  const int tiles = std::min({slices, grid.Capacity(), static_cast<int>(positions.size())});

  // The files by volume key, each key's files in path order: the last gives the volume, and
  // those before it are set aside.
  struct File {
    const std::string* path;
    const VolumeId* id;
    size_t rank;  // in path order
  };
  std::vector<File> files;
  for (const auto& [path, id] : seriesFiles.files) files.push_back({&path, &id, files.size()});
  std::stable_sort(files.begin(), files.end(), [](const File& a, const File& b) { return *a.id < *b.id; });

  reads.setAsideReason = "a later file has the same volume key";
  // A volume is one file: whoever takes it yields between files.
  reads.yieldAfterImages = false;
  reads.headerChecks.resize(files.size());
  for (size_t k = 0; k < files.size(); ++k) {
    const File& file = files[k];
    if (reads.volumes.empty() || reads.volumes.back().id != *file.id)
      reads.volumes.push_back({*file.id, tileRows, tileColumns, mosaicRows, mosaicColumns, {}});
    std::vector<ReadEntry>& entries = reads.volumes.back().entries;
    reads.headerChecks[file.rank] = {reads.volumes.size() - 1, entries.size()};
    const bool givesVolume = k + 1 == files.size() || *files[k + 1].id != *file.id;
    if (givesVolume && tiles > 0) {
      for (int i = 0; i < tiles; ++i) entries.push_back({file.path, -1, i, positions[size_t(i)], false});
    } else {
      // Read only to see that it is whole: a file set aside, or a mosaic without a whole tile.
      entries.push_back({file.path, -1, kNoSlice, 0, !givesVolume});
    }
  }
  return reads;
}

}  // namespace zel
