#include "output/spm/SpmOutputter.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>
#include <vector>

#include "output/spm/AnalyzeHeader.h"
#include "output/OutputNaming.h"
#include "output/files/SeriesWriter.h"
#include "output/PixelType.h"
#include "series/SeriesHandler.h"
#include "series/SliceGeometry.h"
#include "series/SliceScales.h"
#include "series/VolumePlan.h"

namespace zel {
namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "image values are written as the host stores them, which must be little-endian");

// How a volume's values go into its ".img".
enum class Storage {
  AsStored,     // the stored type, scaled by the series' first slope and intercept
  SignedInt32,  // unsigned 16-bit values above 32767, which datatype 4 would read as negative
  Real,         // 32-bit floats after rescale, for slices whose rescale differs
};

template <typename T>
bool HoldsValuesAbove32767(const Volume<T>& volume) {
  if (!std::is_same<T, unsigned short>::value) return false;
  for (const auto& slice : volume.slices) {
    for (T value : slice.second) {
      if (value > 32767) return true;
    }
  }
  return false;
}

// Each slice turned by 180 degrees: its pixels from the last to the first, as U (through the
// converter `convertAt(position)` gives for the slice), into one buffer for all slices; the
// samples of a colour pixel keep their order. A slice the handler could not read holds fewer
// pixels; it is written in full size, zeros first, so that the file keeps the layout its
// header describes.
template <typename U, typename T, typename ConvertAt>
void WriteTurnedSlices(FileWriter& img, const Volume<T>& volume, ConvertAt convertAt) {
  const size_t samples = static_cast<size_t>(std::max(volume.samples, 1));
  const size_t pixels = static_cast<size_t>(std::max(volume.rows, 0)) * std::max(volume.columns, 0);
  std::vector<U> turned(pixels * samples);
  for (const auto& [position, slice] : volume.slices) {
    const size_t stored = std::min(slice.size() / samples, pixels);
    std::fill(turned.begin(), turned.end() - static_cast<std::ptrdiff_t>(stored * samples), U());
    auto out = turned.end();
    const auto convert = convertAt(position);
    for (size_t p = 0; p < stored; ++p) {
      out -= static_cast<std::ptrdiff_t>(samples);
      for (size_t s = 0; s < samples; ++s) out[static_cast<std::ptrdiff_t>(s)] = convert(slice[p * samples + s]);
    }
    img.Write(turned.data(), turned.size() * sizeof(U));
  }
}

}  // namespace

std::vector<OutputFile> SpmOutputter::ListFiles(SeriesHandler& handler, const std::string& name,
                                                const VolumeSuffixes& suffixes) const {
  std::vector<OutputFile> files;
  for (const VolumeId& id : handler.GetVolumeIds()) {
    const std::string suffix = SuffixOf(suffixes, id);
    files.push_back({name, suffix, "hdr"});
    files.push_back({name, suffix, "img"});
  }
  return files;
}

int SpmOutputter::ConvertSeries(const std::string& uid, SeriesHandler& handler, const OutputPlan& plan,
                                const std::string& dir, SeriesRun& series) const {
  series.Tell("Getting image volumes for " + std::string(uid.c_str()));
  PixelType type;
  int bits = 0;
  if (!GetConvertibleType(uid, handler, series, type, &bits)) return 0;
  if (RefuseDeepColour(uid, handler.GetSeriesFiles(), "SPM Analyze", series)) return 0;
  WithPixelType(type, [&](auto sample) { WriteVolumes<decltype(sample)>(uid, handler, plan, dir, bits, series); });
  return 1;
}

template <typename T>
void SpmOutputter::WriteVolumes(const std::string& uid, SeriesHandler& handler, const OutputPlan& plan,
                                const std::string& dir, int bits, SeriesRun& series) const {
  const SeriesFiles& files = handler.GetSeriesFiles();
  AnalyzeHeader seriesHeader;
  seriesHeader.expDate = SeriesValue(files, "SERIES_DATE");
  seriesHeader.expTime = SeriesValue(files, "SERIES_TIME");
  seriesHeader.descrip = SeriesValue(files, "SERIES_DESCRIPTION");
  seriesHeader.patientId = SeriesValue(files, "PATIENT_NAME");
  files.Find("REPETITION_TIME", seriesHeader.pixdim[4]);
  const HeaderRecord* first = files.GetFirstRecord();
  const float slope = first ? first->rescaleSlope : 1.0f;
  const float intercept = first ? first->rescaleIntercept : 0.0f;
  seriesHeader.dim[0] = 4;
  seriesHeader.dim[3] = static_cast<int16_t>(handler.GetNumberOfSlices());
  seriesHeader.dim[4] = 1;
  const std::vector<float> voxelSize = handler.GetVoxelSize();
  for (size_t i = 0; i < 3 && i < voxelSize.size(); ++i) seriesHeader.pixdim[i + 1] = voxelSize[i];
  seriesHeader.originator[2] = static_cast<int16_t>(seriesHeader.dim[3] / 2);

  // What each volume takes from the series, worked out here, before its readers may write
  // volumes on their own threads.
  struct Planned {
    std::string base;
    std::vector<float> voxelSize;
    SliceScales rescales;
  };
  std::map<VolumeId, Planned> planned;
  for (const VolumeId& id : handler.GetVolumeIds())
    planned[id] = {dir + plan.VolumeFileName(id), handler.GetVoxelSize(id), PlannedScales(handler, id)};

  // How a volume is written. A volume of one slice takes the slice distance of the volume
  // before it, `spacing`.
  struct Layout {
    Storage storage = Storage::AsStored;
    AnalyzeHeader header;
  };
  auto layoutOf = [&](const Planned& own, const Volume<T>& volume, float spacing) {
    Layout layout{Storage::AsStored, seriesHeader};
    const bool colour = volume.samples == 3;
    // Colour values are written as stored, in one RGB voxel each.
    if (!colour && ScalesVary(own.rescales)) {
      layout.storage = Storage::Real;
    } else if (HoldsValuesAbove32767(volume)) {
      layout.storage = Storage::SignedInt32;
    }
    AnalyzeHeader& header = layout.header;
    const Storage storage = layout.storage;
    header.bitpix = static_cast<int16_t>(colour ? 24 : storage == Storage::AsStored ? bits : 32);
    header.datatype = colour ? 128
                      : storage == Storage::Real ? 16
                      : storage == Storage::SignedInt32 ? 8
                      : bits == 8 ? 2 : bits == 16 ? 4 : 0;
    // A plain volume's slices share their rescale here; it may still differ from the first
    // file's, which the mosaics and the header's other fields follow.
    const SliceScale scale = own.rescales.empty() ? SliceScale{slope, intercept} : own.rescales.begin()->second;
    header.funused1 = storage == Storage::Real ? 1.0f : scale.slope;
    header.funused2 = storage == Storage::Real ? 0.0f : scale.intercept;
    for (size_t i = 0; i < 2 && i < own.voxelSize.size(); ++i) header.pixdim[i + 1] = own.voxelSize[i];
    header.dim[1] = static_cast<int16_t>(volume.columns);
    header.dim[2] = static_cast<int16_t>(volume.rows);
    header.dim[3] = static_cast<int16_t>(volume.slices.size());
    for (int i = 0; i < 2; ++i) header.originator[i] = static_cast<int16_t>(header.dim[i + 1] / 2);
    header.pixdim[3] = spacing;
    TakeSliceSpacing(volume.slices, header.pixdim[3]);
    return layout;
  };
  auto writeImage = [](FileWriter& img, const Volume<T>& volume, const Layout& layout, const Planned& own) {
    switch (layout.storage) {
      case Storage::AsStored:
        WriteTurnedSlices<T>(img, volume, [](float) { return [](T value) { return value; }; });
        break;
      case Storage::SignedInt32:
        WriteTurnedSlices<int32_t>(img, volume,
                                   [](float) { return [](T value) { return static_cast<int32_t>(value); }; });
        break;
      case Storage::Real:
        WriteTurnedSlices<float>(img, volume, [&](float position) {
          const SliceScale rescale = own.rescales.at(position);
          return [rescale](T value) { return static_cast<float>(double(value) * rescale.slope + rescale.intercept); };
        });
        break;
    }
  };

  // Where no question can arise, the readers write the files of every volume with its own
  // slice distance; a volume of one slice takes that of the volume before it, `spacing`, and
  // its files are written on the series' thread, which keeps it.
  bool realValuesWarned = false;
  float spacing = seriesHeader.pixdim[3];
  VolumeWriting<T> writing;
  writing.standsAlone = [](const VolumeId&, const Volume<T>& volume) { return volume.slices.size() >= 2; };
  writing.before = [&](const VolumeId& id, const Volume<T>& volume) {
    const bool real = volume.samples != 3 && ScalesVary(planned.at(id).rescales);
    if (real && !realValuesWarned)
      series.Warn("Warning: series " + std::string(uid.c_str()) + ": rescale differs between slices; written as real values");
    realValuesWarned = realValuesWarned || real;
  };
  writing.list = [&](const VolumeId& id, const Volume<T>& volume, VolumeFiles& files) {
    const Planned& own = planned.at(id);
    const float before = volume.slices.size() < 2 ? spacing : 0;
    // Worked out only for a file that is written.
    std::optional<Layout> layout;
    auto layoutHere = [&]() -> const Layout& {
      if (!layout) layout = layoutOf(own, volume, before);
      return *layout;
    };
    // The header is written first and goes into place last, once its ".img" is there.
    files.Header(own.base + ".hdr", [&](FileWriter& file) { file.Write(layoutHere().header.Encode()); },
                 "Cannot create SPM Analyze header file " + own.base + ".hdr");
    files.Data(own.base + ".img", [&](FileWriter& file) { writeImage(file, volume, layoutHere(), own); });
  };
  writing.after = [&](const VolumeId&, const Volume<T>& volume) { TakeSliceSpacing(volume.slices, spacing); };
  SeriesWriter writer(series, dir);
  writer.WriteVolumes(handler, writing);
  writer.PutInPlace();
}

}  // namespace zel
