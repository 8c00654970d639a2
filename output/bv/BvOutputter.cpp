/*
 * Writes a mosaic series as an .fmr project with one .stc time course for each slice, and other
 * series as a .vmr cube with an optional .v16. ConvertSeries settles the sample type and refuses
 * colour, then Convert picks the branch, hands one SeriesWriter through its steps and calls
 * PutInPlace after them. The methods only read the options and keep the state of a series in
 * locals, so one instance can serve several series at once.
 */
#include "output/bv/BvOutputter.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <type_traits>

#include "output/bv/FmrHeader.h"
#include "output/files/LittleEndian.h"
#include "output/files/SeriesWriter.h"
#include "output/PixelType.h"
#include "output/bv/VmrCube.h"
#include "series/SeriesHandler.h"
#include "series/ShortPixelData.h"

namespace zel {
namespace {

void WriteCubeHeader(FileWriter& out) {
  out.Write(StoredBytes(std::vector<uint16_t>(3, VmrCube::kSide)));
}

// The slices of a volume in ascending position.
template <typename T>
std::vector<const std::vector<T>*> SlicesInOrder(const Volume<T>& volume) {
  std::vector<const std::vector<T>*> slices;
  slices.reserve(volume.slices.size());
  for (const auto& entry : volume.slices) slices.push_back(&entry.second);
  return slices;
}

}  // namespace

BvOutputter::BvOutputter(const BvOptions& options) : options(options) {}

// The list has to match the paths the write methods build, since the check for shared files relies
// on it. A mosaic of 3 slices gives name.fmr and name_1.stc to name_3.stc. The volume suffixes go
// unused: the volumes of a mosaic share its time courses, and otherwise only the first volume is
// written.
std::vector<OutputFile> BvOutputter::ListFiles(SeriesHandler& handler, const std::string& name,
                                               const VolumeSuffixes&) const {
  if (handler.IsMosaic()) {
    std::vector<OutputFile> files{{name, "", "fmr"}};
    const int slices = handler.GetNumberOfSlices();
    for (int i = 1; i <= slices; ++i) files.push_back({name, "_" + std::to_string(i), "stc"});
    return files;
  }
  std::vector<OutputFile> files{{name, "", "vmr"}};
  if (options.saveV16) files.push_back({name, "", "v16"});
  return files;
}

int BvOutputter::ConvertSeries(const std::string& uid, SeriesHandler& handler, const OutputPlan& plan,
                               const std::string& dir, SeriesRun& series) const {
  series.Tell("Getting image volumes for " + std::string(uid.c_str()));
  PixelType type;
  if (!GetConvertibleType(uid, handler, series, type)) return 0;
  if (RefuseColour(uid, handler.GetSeriesFiles(), "BrainVoyager", series)) return 0;
  // The lambda's argument only carries a type: decltype(sample) picks the Convert instance, and
  // its value 0 is not used.
  return WithPixelType(type, [&](auto sample) {
    return Convert<decltype(sample)>(uid, plan.name, dir, handler, series);
  });
}

// A negative option counts as 0, so the volume count in the project never exceeds the real one.
int BvOutputter::SkippedVolumes() const { return std::max(options.skipVolumes, 0); }

template <typename T>
int BvOutputter::Convert(const std::string& uid, const std::string& name, const std::string& dir,
                         SeriesHandler& handler, SeriesRun& series) const {
  SeriesWriter writer(series, dir);
  if (!handler.IsMosaic()) {
    WriteAnatomical<T>(name, dir, handler, series, writer);
    writer.PutInPlace();
    return 1;
  }
  const int volumes = handler.GetNumberOfVolumes();
  // Checked before any file is begun, so nrOfVolumes is at least 1 in WriteFmr. Skipping 5 of 5
  // volumes is refused, and so is a series with 0 volumes, as 0 >= 0.
  if (SkippedVolumes() >= volumes) {
    series.Refuse("Series " + std::string(uid.c_str()) + " has " + std::to_string(volumes) +
                  (volumes < 2 ? " volume. " : " volumes. ") + "Cannot skip " + std::to_string(options.skipVolumes) +
                  ". No fmr project created.");
    return 0;
  }
  // The project goes into place after the time courses it lists, so that a killed run never
  // leaves one in place without them.
  WriteFmr(name, dir, handler, writer);
  WriteSliceTimeCourses<T>(name, dir, handler, series, writer);
  writer.PutInPlace();
  return 1;
}

void BvOutputter::WriteFmr(const std::string& name, const std::string& dir, SeriesHandler& handler,
                           SeriesWriter& writer) const {
  writer.MakeFolder();
  const std::string path = dir + name + ".fmr";
  if (!writer.Confirm(path)) return;

  FmrHeader header;
  header.nrOfVolumes = handler.GetNumberOfVolumes() - SkippedVolumes();
  header.nrOfSlices = handler.GetNumberOfSlices();
  header.nrOfSkippedVolumes = SkippedVolumes();
  header.prefix = name + "_";
  // An absent or non-numeric repetition time gives 0; a fraction is truncated.
  handler.GetSeriesFiles().Find("REPETITION_TIME", header.tr);
  header.resolutionX = handler.GetColumns();
  header.resolutionY = handler.GetRows();
  std::vector<float> voxel = handler.GetVoxelSize();
  voxel.resize(3, 0.0f);
  header.inplaneResolutionX = voxel[0];
  header.inplaneResolutionY = voxel[1];
  header.voxelDepth = voxel[2];
  handler.GetSeriesFiles().Find("SLICE_THICKNESS", header.sliceThickness);

  writer.WriteConfirmed(path, [&](FileWriter& out) { out.Write(header.Format()); },
                        "Cannot create file " + dir + name + ".fmr", Placing::Last);
}

template <typename T>
void BvOutputter::WriteSliceTimeCourses(const std::string& name, const std::string& dir, SeriesHandler& handler,
                                        SeriesRun& series, SeriesWriter& writer) const {
  writer.MakeFolder();
  VolumeMap<T> volumes;
  handler.GetVolumes(volumes, series);
  if (!std::is_same<T, unsigned short>::value) series.Warn("Warning: data isn't 16 bit.");

  const int slices = handler.GetNumberOfSlices();
  const int rows = handler.GetRows();
  const int columns = handler.GetColumns();
  const size_t sliceValues = static_cast<size_t>(std::max(rows, 0)) * std::max(columns, 0);
  // Time courses are sized by the tile: one that no file of this size can hold refuses the series.
  const HeaderRecord* first = handler.GetSeriesFiles().GetFirstRecord();
  // With 16-bit samples a 64 x 64 tile needs 4096 * 2 = 8192 bytes; a first file smaller than that
  // refuses the series before the time course buffer is allocated.
  if (first && sliceValues * sizeof(T) > first->fileSize) {
    RefuseShortPixelData(series, handler.GetSeriesFiles().files.begin()->first, rows, columns);
    return;
  }

  // The written volumes, each as its slices in ascending position.
  std::vector<std::vector<const std::vector<T>*>> written;
  int position = 0;
  for (const auto& entry : volumes) {
    // Volumes count from 0 in map order: skipping 2 drops positions 0 and 1. The pointers kept
    // here refer into volumes, so that map must stay unchanged until the last file is written.
    if (position++ >= SkippedVolumes()) written.push_back(SlicesInOrder(entry.second));
  }

  // One buffer for every slice. A volume without this slice, or with a short one,
  // contributes zeros.
  std::vector<int16_t> timeCourse(written.size() * sliceValues);
  for (int i = 0; i < slices; ++i) {
    // File numbers run against position: with 3 slices, i = 0, the lowest position, goes to _3.stc
    // and i = 2 to _1.stc.
    const std::string path = dir + name + "_" + std::to_string(slices - i) + ".stc";
    writer.Write(path, [&](FileWriter& out) {
      // The buffer still holds the previous slice, so it is cleared to give missing values their
      // zeros.
      std::fill(timeCourse.begin(), timeCourse.end(), 0);
      for (size_t v = 0; v < written.size(); ++v) {
        if (static_cast<size_t>(i) >= written[v].size()) continue;
        const std::vector<T>& slice = *written[v][i];
        const size_t count = std::min(slice.size(), sliceValues);
        for (size_t k = 0; k < count; ++k) {
          // Values lie volume after volume: with 4096 values a slice, v = 2 starts at index 8192.
          timeCourse[v * sliceValues + k] = static_cast<int16_t>(slice[k]);
        }
      }
      out.Write(StoredBytes(std::vector<int16_t>{static_cast<int16_t>(rows), static_cast<int16_t>(columns)}));
      WriteStored(out, timeCourse);
    });
  }
}

template <typename T>
void BvOutputter::WriteAnatomical(const std::string& name, const std::string& dir, SeriesHandler& handler,
                                  SeriesRun& series, SeriesWriter& writer) const {
  writer.MakeFolder();
  const std::string base = dir + name;
  // Both questions are asked before the pixels are read, so declining both spares the read.
  const bool writeVmr = writer.Confirm(base + ".vmr");
  const bool writeV16 = options.saveV16 && writer.Confirm(base + ".v16");
  if (!writeVmr && !writeV16) return;

  VolumeMap<T> volumes;
  handler.GetVolumes(volumes, series);
  const Volume<T> empty;
  // Only the first volume is written. When none was read, the reference binds to the local empty
  // volume, which lives to the end of the method.
  const Volume<T>& volume = volumes.empty() ? empty : volumes.begin()->second;

  VmrScale scale;
  if (writeVmr) {
    series.Tell("Calculating scaling factor...");
    // Starting from the type's opposite limits makes the first value replace both. With no values
    // smallest stays above largest, and scale keeps its default.
    T smallest = std::numeric_limits<T>::max();
    T largest = std::numeric_limits<T>::lowest();
    for (const auto& entry : volume.slices) {
      for (T value : entry.second) {
        smallest = std::min(smallest, value);
        largest = std::max(largest, value);
      }
    }
    if (smallest <= largest) scale = VmrScale::FromRange(smallest, largest);
  }

  VmrCube cube(writeVmr, writeV16);
  series.Tell("Converting data....");
  // When no volume was read there is no size to take from it, so the handler's rows and columns
  // are used.
  cube.Fill<T>(volume.slices, volumes.empty() ? handler.GetRows() : volume.rows,
               volumes.empty() ? handler.GetColumns() : volume.columns, scale);

  if (writeVmr) {
    writer.WriteConfirmed(base + ".vmr", [&](FileWriter& out) {
      WriteCubeHeader(out);
      out.Write(cube.Vmr().data(), cube.Vmr().size());
    });
  }
  if (writeV16) {
    writer.WriteConfirmed(base + ".v16", [&](FileWriter& out) {
      WriteCubeHeader(out);
      WriteStored(out, cube.V16());
    });
  }
}

}  // namespace zel
