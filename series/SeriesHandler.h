// Owns the files of one series and turns them into volumes: one image per file, one slice
// per image. The mosaic handlers override the geometry and what is read for each volume.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "series/SeriesFiles.h"
#include "run/SeriesRun.h"
#include "series/ReadPlan.h"
#include "series/Volume.h"
#include "series/VolumePlan.h"

namespace zel {

class SeriesHandler {
 public:
  SeriesHandler() = default;
  SeriesHandler(const SeriesHandler&) = delete;
  SeriesHandler& operator=(const SeriesHandler&) = delete;
  virtual ~SeriesHandler() = default;

  // The series information text, one string per line.
  virtual std::vector<std::string> GetStringInfo();
  // Reads the volumes of the series one by one, in the order of GetVolumeIds, and hands each
  // to `take` on the calling thread once all its slices are read; slices are keyed by their
  // position along the slice normal. `series` is the series' part of a conversion run: its
  // readers read ahead at most a volume each, whatever the size of the series, and the plain
  // reader yields to it after every file. What the headers tell (a file whose pixel data
  // falls short, pixel data that no decoder here takes) refuses the series before anything
  // is read; a file that turns out not to read refuses it on the way, and no later volume is
  // taken. `ready` (when given) sees each volume before `take`, on the thread that read it
  // (several volumes at once on as many readers); a volume of a plain series read a slice per
  // reader is put together, and seen, on the calling thread. True when every volume was taken.
  virtual bool StreamVolumes(const VolumeTaker<unsigned char>& take, SeriesRun& series, const VolumeReady<unsigned char>& ready);
  virtual bool StreamVolumes(const VolumeTaker<signed char>& take, SeriesRun& series, const VolumeReady<signed char>& ready);
  virtual bool StreamVolumes(const VolumeTaker<unsigned short>& take, SeriesRun& series, const VolumeReady<unsigned short>& ready);
  virtual bool StreamVolumes(const VolumeTaker<short>& take, SeriesRun& series, const VolumeReady<short>& ready);
  // Every volume of the series at once, in `volumes`; empty when the series is refused.
  template <typename T>
  void GetVolumes(VolumeMap<T>& volumes, SeriesRun& series) {
    volumes.clear();
    const VolumeTaker<T> keep = [&](const VolumeId& id, Volume<T>& volume) {
      volumes[id] = std::move(volume);
      return true;
    };
    if (!StreamVolumes(keep, series, VolumeReady<T>())) volumes.clear();
  }
  // The same outside any run: nothing yields; what the series says (a refusal with it) is
  // returned, in order.
  template <typename T>
  std::vector<Problem> GetVolumes(VolumeMap<T>& volumes) {
    SeriesRun alone;
    {
      const HeldProblems::Listening listening(seriesFiles.Held(), alone);
      GetVolumes(volumes, alone);
    }
    return alone.TakeResult().messages;
  }
  // The most slices of any volume, and the number of volumes, that the writers will write.
  virtual int GetNumberOfSlices();
  virtual int GetNumberOfVolumes();
  // The keys of the volumes StreamVolumes gives, in their order.
  virtual std::vector<VolumeId> GetVolumeIds();
  // What StreamVolumes reads for each of them, in that order; what is found amiss in the
  // headers on the way goes with the plan, to be said before anything is read.
  virtual ReadPlan GetReadPlan();
  // How the files of a plain series make volumes; made again when files were added.
  const VolumePlan& GetVolumePlan();
  // Pixel spacing x, y and the slice distance.
  virtual std::vector<float> GetVoxelSize();
  // The same for one volume: a plain volume whose files give another pixel spacing than the
  // series' first file takes its own.
  std::vector<float> GetVoxelSize(const VolumeId& id);
  virtual int GetRows();
  virtual int GetColumns();
  virtual bool IsMosaic();

  void AddFile(const char* path) { seriesFiles.AddFile(path); }
  void AddFile(const std::string& path, HeaderRecord record) { seriesFiles.AddFile(path, std::move(record)); }
  SeriesFiles& GetSeriesFiles() { return seriesFiles; }
  const SeriesFiles& GetSeriesFiles() const { return seriesFiles; }

 protected:
  // The pixel spacing of the first file as the first two of three sizes, the third 0.
  std::vector<float> GetPixelSpacing();

  SeriesFiles seriesFiles;

 private:
  template <typename T>
  bool ReadVolumes(const VolumeTaker<T>& take, SeriesRun& series, const VolumeReady<T>& ready);

  VolumePlan plan;
  size_t planRevision = static_cast<size_t>(-1);
};

}  // namespace zel
