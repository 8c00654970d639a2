// A series written volume by volume as its handler reads it: the output folder is made
// before the first volume's files, each volume's files wait in PendingFiles, and they go into
// place once the whole series was read, or when the run was cancelled on the way; a series
// refused on the way leaves none of them. After Cancel the rest of the series is not read.
#pragma once

#include <functional>
#include <string>

#include "output/files/OutputFolder.h"
#include "output/files/PendingFiles.h"
#include "run/SeriesRun.h"
#include "series/SeriesHandler.h"

namespace zel {

// `write(id, volume, pending)` writes one volume's files into `pending`, in volume order on
// the calling thread; `ready` as for SeriesHandler::StreamVolumes.
template <typename T>
void WriteVolumeByVolume(SeriesHandler& handler, const std::string& dir, SeriesRun& series,
                         const VolumeReady<T>& ready,
                         const std::function<void(const VolumeId&, Volume<T>&, PendingFiles&)>& write) {
  PendingFiles pending;
  bool folderMade = false;
  const VolumeTaker<T> take = [&](const VolumeId& id, Volume<T>& volume) {
    if (!folderMade) MakeOutputFolder(dir, series);
    folderMade = true;
    write(id, volume, pending);
    series.Yield();
    return !series.GetResult().cancelled;
  };
  if (handler.StreamVolumes(take, series, ready) || !series.IsRefused()) pending.PutInPlace();
  if (!folderMade) MakeOutputFolder(dir, series);
}

}  // namespace zel
