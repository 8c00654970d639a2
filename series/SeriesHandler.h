// Owns the files of one series and turns them into volumes: one image per file, one slice
// per image. The mosaic handlers override the geometry and the volume reading.
#pragma once

#include <string>
#include <vector>

#include "series/SeriesFiles.h"
#include "series/SeriesRun.h"
#include "series/Volume.h"

namespace zel {

class SeriesHandler {
 public:
  SeriesHandler() = default;
  SeriesHandler(const SeriesHandler&) = delete;
  SeriesHandler& operator=(const SeriesHandler&) = delete;
  virtual ~SeriesHandler() = default;

  // The series information text, one string per line.
  virtual std::vector<std::string> GetStringInfo();
  // Empty `volumes`, then fill it with every volume of the series; slices are keyed by
  // their position along the slice normal. `series` is the series' part of a conversion
  // run: the plain reader yields to it after every file, and a file that cannot be read
  // refuses the series there.
  virtual void GetVolumes(VolumeMap<unsigned char>& volumes, SeriesRun& series);
  virtual void GetVolumes(VolumeMap<signed char>& volumes, SeriesRun& series);
  virtual void GetVolumes(VolumeMap<unsigned short>& volumes, SeriesRun& series);
  virtual void GetVolumes(VolumeMap<short>& volumes, SeriesRun& series);
  // The same outside any run: nothing yields, and a refusal is only logged.
  template <typename T>
  void GetVolumes(VolumeMap<T>& volumes) {
    SeriesRun alone;
    GetVolumes(volumes, alone);
  }
  virtual int GetNumberOfSlices();
  virtual int GetNumberOfVolumes();
  // Pixel spacing x, y and the slice distance.
  virtual std::vector<float> GetVoxelSize();
  virtual int GetRows();
  virtual int GetColumns();
  virtual bool IsMosaic();

  void AddFile(const char* path) { seriesFiles.AddFile(path); }
  SeriesFiles& GetSeriesFiles() { return seriesFiles; }
  const SeriesFiles& GetSeriesFiles() const { return seriesFiles; }

 protected:
  // The pixel spacing of the first file as the first two of three sizes, the third 0.
  std::vector<float> GetPixelSpacing();

  SeriesFiles seriesFiles;

 private:
  template <typename T>
  void ReadVolumes(VolumeMap<T>& volumes, SeriesRun& series);
};

}  // namespace zel
