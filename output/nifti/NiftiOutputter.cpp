#include "output/nifti/NiftiOutputter.h"

#include <nifti1.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>

#include "convert/Converter.h"
#include "output/nifti/BidsSidecar.h"
#include "output/nifti/NiftiFile.h"
#include "output/nifti/NiftiHeader.h"
#include "output/nifti/NiftiVolumes.h"
#include "output/files/SeriesWriter.h"
#include "output/nifti/SliceTiming.h"
#include "output/PixelType.h"
#include "run/RunLog.h"
#include "series/DiffusionTable.h"
#include "series/SeriesHandler.h"

namespace zel {
namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "voxels are written as the host stores them, which must be little-endian");

// The NIfTI type of the stored values.
template <typename T>
struct StoredType;
template <>
struct StoredType<unsigned char> {
  static const int code = NIFTI_TYPE_UINT8;
};
template <>
struct StoredType<signed char> {
  static const int code = NIFTI_TYPE_INT8;
};
template <>
struct StoredType<short> {
  static const int code = NIFTI_TYPE_INT16;
};
template <>
struct StoredType<unsigned short> {
  static const int code = NIFTI_TYPE_UINT16;
};

// The volumes of a series and the images they make.
struct SeriesImages {
  std::vector<NiftiVolume> volumes;
  std::vector<std::vector<size_t>> images;  // indices into `volumes`
};

SeriesImages GroupSeries(SeriesHandler& handler, bool splitVolumes) {
  SeriesImages planned;
  planned.volumes = PlaceVolumes(handler);
  if (splitVolumes) {
    for (size_t v = 0; v < planned.volumes.size(); ++v) planned.images.push_back({v});
  } else {
    planned.images = GroupVolumes(planned.volumes);
  }
  return planned;
}

// Whether every slice of the image's volumes has the rescale of the first.
bool OneScale(const SeriesImages& planned, const std::vector<size_t>& image) {
  const NiftiVolume& front = planned.volumes[image.front()];
  if (front.scales.empty()) return true;
  const SliceScale& first = front.scales.begin()->second;
  for (size_t v : image) {
    for (const auto& entry : planned.volumes[v].scales) {
      if (entry.second != first) return false;
    }
  }
  return true;
}

// The values of one slice of `placed`, as its header describes it.
size_t SliceValues(const NiftiVolume& placed) {
  return static_cast<size_t>(std::max(placed.rows, 0)) * std::max(placed.columns, 0);
}

// The image's voxels after its header: each volume's slices in ascending position, each slice
// row after row as stored (as U through the converter `convertAt(position)` gives for the
// slice); a missing slice, or the missing end of a short one, is zeros, so that the file keeps
// the layout its header describes (`values` a slice).
template <typename U, typename T, typename ConvertAt>
void WriteVoxels(NiftiFile& file, const Volume<T>& volume, size_t values, int slices, ConvertAt convertAt) {
  std::vector<U> buffer(values);
  auto slice = volume.slices.begin();
  for (int k = 0; k < slices; ++k) {
    std::fill(buffer.begin(), buffer.end(), U());
    if (slice != volume.slices.end()) {
      const size_t stored = std::min(slice->second.size(), values);
      const auto convert = convertAt(slice->first);
      for (size_t i = 0; i < stored; ++i) buffer[i] = convert(slice->second[i]);
      ++slice;
    }
    file.Write(buffer.data(), buffer.size() * sizeof(U));
  }
}

// The same for stored values, which go out as they stand: whole slices from the volume, zeros
// only where a slice is missing or short.
template <typename T>
void WriteStoredVoxels(NiftiFile& file, const Volume<T>& volume, size_t values, int slices) {
  const std::vector<T> zeros(values);
  auto slice = volume.slices.begin();
  for (int k = 0; k < slices; ++k) {
    size_t stored = 0;
    if (slice != volume.slices.end()) {
      stored = std::min(slice->second.size(), values);
      file.Write(slice->second.data(), stored * sizeof(T));
      ++slice;
    }
    file.Write(zeros.data(), (values - stored) * sizeof(T));
  }
}

// The image at `path` when the overwrite rules let it: its header, then the voxels of the
// volumes of `group`, as real values after each slice's rescale when `real`.
template <typename T>
void WriteImage(const std::string& path, bool gzip, const std::string& header, bool real, int slices,
                const std::vector<size_t>& group, const SeriesImages& planned, const VolumeMap<T>& volumes,
                SeriesWriter& writer) {
  writer.Write(path, [&](FileWriter& out) {
    NiftiFile file(out, gzip);
    file.Write(header);
    for (size_t v : group) {
      const NiftiVolume& placed = planned.volumes[v];
      const auto read = volumes.find(placed.id);
      static const Volume<T> none;
      const Volume<T>& volume = read == volumes.end() ? none : read->second;
      if (real) {
        WriteVoxels<float>(file, volume, SliceValues(placed), slices, [&](float position) {
          const auto scale = placed.scales.find(position);
          const SliceScale rescale = scale == placed.scales.end() ? SliceScale() : scale->second;
          return [rescale](T value) { return static_cast<float>(double(value) * rescale.slope + rescale.intercept); };
        });
      } else {
        WriteStoredVoxels(file, volume, SliceValues(placed), slices);
      }
    }
    file.End();
  }, "Cannot create NIfTI file " + path);
}

// Writes `text` to `path` when the overwrite rules let it.
void WriteText(const std::string& path, const std::string& text, SeriesWriter& writer) {
  writer.Write(path, [&](FileWriter& file) { file.Write(text); });
}

std::string Description(double echoTime, double repetitionTime) {
  char text[128];
  std::snprintf(text, sizeof text, "TE=%g;TR=%g;Tessary %s", echoTime, repetitionTime, TESSARY_VERSION);
  return std::string(text).substr(0, 80);
}

}  // namespace

NiftiOutputter::NiftiOutputter(Converter* converter) : Outputter(converter) {}

NiftiOutputter::~NiftiOutputter() = default;

std::string NiftiOutputter::ImageExtension() const { return gzip ? "nii.gz" : "nii"; }

std::vector<NiftiOutputter::Image> NiftiOutputter::PlanImages(const std::string& uid) {
  std::vector<Image> images;
  SeriesHandler* handler = converter->HasSeries(uid) ? converter->GetHandler(uid) : nullptr;
  if (!handler) return images;
  const SeriesImages planned = GroupSeries(*handler, splitVolumes);
  for (const std::vector<size_t>& group : planned.images) {
    Image image;
    for (size_t v : group) image.volumes.push_back(planned.volumes[v].id);
    // A series of one image needs no suffix; several take their first volume's.
    if (planned.images.size() > 1) image.suffix = GetVolumeSuffix(image.volumes.front(), volumeSuffixes);
    images.push_back(std::move(image));
  }
  return images;
}

bool NiftiOutputter::WritesDiffusionTables(SeriesHandler& handler) const {
  return diffusionTables && ReadDiffusionTable(handler, handler.GetVolumeIds()).IsDiffusion();
}

void NiftiOutputter::MakeOutputFiles(const std::string& uid) {
  std::vector<OutputFile> files;
  const std::string name = GetOutputName(uid);
  SeriesHandler* handler = converter->GetHandler(uid);
  const bool diffusion = handler && WritesDiffusionTables(*handler);
  for (const Image& image : PlanImages(uid)) {
    files.push_back({name, image.suffix, ImageExtension()});
    if (sidecar) files.push_back({name, image.suffix, "json"});
    if (diffusion) {
      files.push_back({name, image.suffix, "bval"});
      files.push_back({name, image.suffix, "bvec"});
    }
  }
  outputFiles[uid] = files;
}

void NiftiOutputter::WriteCompanions(SeriesHandler& handler, const Image& image, const NiftiVolume& front,
                                     const std::vector<double>& sliceTimes, bool diffusion, const std::string& base,
                                     SeriesWriter& writer) {
  if (sidecar) WriteText(base + ".json", MakeBidsSidecar(handler, front.id, &sliceTimes, TESSARY_VERSION), writer);
  // A diffusion series gives its tables beside every image, its b = 0 images' too.
  if (!diffusion) return;
  const DiffusionTable table = ReadDiffusionTable(handler, image.volumes);
  double voxelToWorld[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) voxelToWorld[r][c] = front.geometry.affine[size_t(r)][size_t(c)];
  WriteText(base + ".bval", FslBvalText(table), writer);
  WriteText(base + ".bvec", FslBvecText(FslDirections(table, voxelToWorld)), writer);
}

void NiftiOutputter::ResetSeries(const std::string& uid) {
  ForgetVolumeSuffixes(uid, volumeSuffixes);
  Outputter::ResetSeries(uid);
}

int NiftiOutputter::ConvertSeries(std::pair<std::string, std::string> job, SeriesRun& series) {
  const std::string& uid = job.first;
  wxLogGeneric(wxLOG_Status, "Getting image volumes for %s", uid);
  PixelType type;
  if (!GetConvertibleHandler(uid, series, type)) return 0;
  WithPixelType(type, [&](auto sample) { WriteImages<decltype(sample)>(uid, job.second, series); });
  return series.IsRefused() ? 0 : 1;
}

template <typename T>
void NiftiOutputter::WriteImages(const std::string& uid, const std::string& dir, SeriesRun& series) {
  SeriesHandler& handler = *converter->GetHandler(uid);
  const SeriesImages planned = GroupSeries(handler, splitVolumes);
  const std::string printed = uid.c_str();  // the UID as far as a NUL pad
  for (const NiftiVolume& volume : planned.volumes) {
    if (!volume.geometry.stacked) {
      series.Refuse("Series " + printed +
                    ": its slices are not stacked along their normal (gantry tilt); no NIfTI file written.");
      return;
    }
  }
  const std::vector<Image> images = PlanImages(uid);

  VolumeMap<T> volumes;
  handler.GetVolumes(volumes, series);
  if (series.IsRefused()) return;

  // Every image's header is made and checked before the first image is written: a header
  // that is not valid refuses the series with nothing of it written.
  struct Header {
    std::string bytes;
    bool real = false;
    int slices = 0;
    std::vector<double> sliceTimes;
  };
  std::vector<Header> headers;
  float repetitionTime = 0;
  handler.GetSeriesFiles().Find("REPETITION_TIME", repetitionTime);
  bool realValuesLogged = false;
  for (size_t n = 0; n < images.size(); ++n) {
    const std::vector<size_t>& group = planned.images[n];
    const NiftiVolume& front = planned.volumes[group.front()];
    const bool real = !OneScale(planned, group);
    if (real && !realValuesLogged) {
      LogWarningAsError("Warning: series " + printed + ": rescale differs between slices; written as real values");
      realValuesLogged = true;
    }

    NiftiImageFacts facts;
    facts.columns = front.columns;
    facts.rows = front.rows;
    facts.slices = front.slices;
    facts.volumes = static_cast<int>(group.size());
    facts.datatype = real ? NIFTI_TYPE_FLOAT32 : StoredType<T>::code;
    facts.bitpix = real ? 32 : static_cast<int>(8 * sizeof(T));
    facts.affine = front.geometry.affine;
    if (!real && !front.scales.empty()) {
      facts.sclSlope = front.scales.begin()->second.slope;
      facts.sclInter = front.scales.begin()->second.intercept;
    }
    facts.repetitionTime = repetitionTime / 1000.0;
    facts.descrip = Description(EchoTimeOf(handler, front), repetitionTime);
    const std::vector<double> sliceTimes = SliceTimes(handler, front);
    facts.timing = NameSliceOrder(sliceTimes);
    const std::string header = EncodeNiftiHeader(facts);
    const std::string problem = CheckNiftiHeader(header);
    if (!problem.empty()) {
      series.Refuse("Series " + printed + ": the NIfTI header is not valid (" + problem + "); no NIfTI file written.");
      return;
    }
    headers.push_back({header, real, facts.slices, sliceTimes});
  }

  SeriesWriter writer(series, dir);
  writer.MakeFolder();
  const bool diffusion = WritesDiffusionTables(handler);
  for (size_t n = 0; n < images.size(); ++n) {
    const Header& header = headers[n];
    const std::string base = dir + GetOutputName(uid) + images[n].suffix;
    WriteImage(base + "." + ImageExtension(), gzip, header.bytes, header.real, header.slices, planned.images[n], planned,
               volumes, writer);
    WriteCompanions(handler, images[n], planned.volumes[planned.images[n].front()], header.sliceTimes, diffusion, base,
                    writer);
    series.Yield();
  }
  writer.PutInPlace();
}

}  // namespace zel
