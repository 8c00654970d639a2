/*
 * Plans, names and writes the NIfTI images of a series with their JSON sidecars and diffusion
 * tables. ConvertSeries settles the pixel type and hands over to WriteImages, which groups the
 * volumes, builds the headers, reads the voxels through ImageStreams, checks the headers and only
 * then writes the images and their companions. ListFiles announces the same names from the same
 * grouping without reading voxels for it. A series is refused through SeriesRun, which later steps
 * ask, and not by a return value.
 */
#include "output/nifti/NiftiOutputter.h"

#include <nifti1.h>
#include <algorithm>
#include <cstdio>

#include "output/nifti/BidsSidecar.h"
#include "output/nifti/ImageStreams.h"
#include "output/nifti/NiftiFile.h"
#include "output/nifti/NiftiHeader.h"
#include "output/nifti/NiftiVolumes.h"
#include "output/files/SeriesWriter.h"
#include "output/nifti/SliceTiming.h"
#include "output/PixelType.h"
#include "series/DiffusionTable.h"
#include "series/SeriesHandler.h"

namespace zel {
namespace {

// The NIfTI type of the stored values.
template <typename T>
struct StoredType;
// Only these four types have a code; the primary template is left undefined, so any other sample
// type fails to compile.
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

// PlanImages and WriteImages both group through here with the same option, so that image n of one
// is image n of the other.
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
  // Without a rescale in the first volume, the header keeps slope 1 and intercept 0.
  if (front.scales.empty()) return true;
  const SliceScale& first = front.scales.begin()->second;
  for (size_t v : image) {
    for (const auto& entry : planned.volumes[v].scales) {
      if (entry.second != first) return false;
    }
  }
  return true;
}

// Whether the volumes of every image come one after another, in the order the image takes them.
bool ImagesComeWhole(const SeriesImages& planned) {
  // The indices must run 0, 1, 2 and so on across all images: {0, 1}, {2, 3} passes, while {0, 2},
  // {1, 3} fails at volume 2, where 1 was due.
  size_t next = 0;
  for (const std::vector<size_t>& image : planned.images) {
    for (size_t v : image) {
      if (v != next++) return false;
    }
  }
  return true;
}

// The image when the overwrite rules let it: as it was written while its volumes were read, or
// now from the volumes `held`.
template <typename T>
void WriteImage(const PlannedImage& image, bool gzip, const VolumeMap<T>& held, SeriesWriter& writer) {
  writer.Write(image.path, [&](FileWriter& out) {
    NiftiFile file(out, gzip);
    file.Write(image.header);
    for (const NiftiVolume* placed : image.volumes) {
      // A volume that was not held is written from an empty one, so that the volumes after it keep
      // their places in the file.
      const auto read = held.find(placed->id);
      static const Volume<T> none;
      WriteVolumeVoxels(file, *placed, read == held.end() ? none : read->second, image.real, image.slices);
    }
    file.End();
  }, "Cannot create NIfTI file " + image.path);
}

// Writes `text` to `path` when the overwrite rules let it.
void WriteText(const std::string& path, const std::string& text, SeriesWriter& writer) {
  writer.Write(path, [&](FileWriter& file) { file.Write(text); });
}

std::string Description(double echoTime, double repetitionTime) {
  // Echo time 30 and repetition time 2000 give "TE=30;TR=2000;" and then the program's name and
  // version, cut to the 80 bytes of the header's `descrip`.
  char text[128];
  std::snprintf(text, sizeof text, "TE=%g;TR=%g;Tessary %s", echoTime, repetitionTime, TESSARY_VERSION);
  return std::string(text).substr(0, 80);
}

}  // namespace

NiftiOutputter::NiftiOutputter(const NiftiOptions& options) : options(options) {}

NiftiOutputter::~NiftiOutputter() = default;

// Without the leading dot, which WriteImages puts in when it joins the path.
std::string NiftiOutputter::ImageExtension() const { return options.gzip ? "nii.gz" : "nii"; }

std::vector<NiftiOutputter::Image> NiftiOutputter::PlanImages(SeriesHandler& handler,
                                                              const VolumeSuffixes& suffixes) const {
  std::vector<Image> images;
  const SeriesImages planned = GroupSeries(handler, options.splitVolumes);
  for (const std::vector<size_t>& group : planned.images) {
    Image image;
    for (size_t v : group) image.volumes.push_back(planned.volumes[v].id);
    // A series of one image needs no suffix; several take their first volume's.
    if (planned.images.size() > 1) image.suffix = SuffixOf(suffixes, image.volumes.front());
    images.push_back(std::move(image));
  }
  return images;
}

// Judged on all volumes of the series, not image by image, so that either every image gets tables
// or none does. With the option off, the table is not read at all.
bool NiftiOutputter::WritesDiffusionTables(SeriesHandler& handler) const {
  return options.diffusionTables && ReadDiffusionTable(handler, handler.GetVolumeIds()).IsDiffusion();
}

// Must stay in step with what WriteImages and WriteCompanions write. Two images of a diffusion
// series with sidecars give eight files: image, json, bval and bvec for each.
std::vector<OutputFile> NiftiOutputter::ListFiles(SeriesHandler& handler, const std::string& name,
                                                  const VolumeSuffixes& suffixes) const {
  std::vector<OutputFile> files;
  const bool diffusion = WritesDiffusionTables(handler);
  for (const Image& image : PlanImages(handler, suffixes)) {
    files.push_back({name, image.suffix, ImageExtension()});
    if (options.sidecar) files.push_back({name, image.suffix, "json"});
    if (diffusion) {
      files.push_back({name, image.suffix, "bval"});
      files.push_back({name, image.suffix, "bvec"});
    }
  }
  return files;
}

// `base` is the image's path without its extension, so that the companions share its name. An
// empty `sliceTimes` leaves SliceTiming out of the sidecar.
void NiftiOutputter::WriteCompanions(SeriesHandler& handler, const Image& image, const NiftiVolume& front,
                                     const std::vector<double>& sliceTimes, bool diffusion, const std::string& base,
                                     SeriesWriter& writer) const {
  if (options.sidecar) WriteText(base + ".json", MakeBidsSidecar(handler, front.id, &sliceTimes, TESSARY_VERSION), writer);
  // A diffusion series gives its tables beside every image, its b = 0 images' too.
  if (!diffusion) return;
  // Only this image's volumes, so that the table's entries match the volumes in the file beside
  // it.
  const DiffusionTable table = ReadDiffusionTable(handler, image.volumes);
  double voxelToWorld[3][3];
  // The affine's fourth column, the origin, is left out because a direction does not change with
  // position.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) voxelToWorld[r][c] = front.geometry.affine[size_t(r)][size_t(c)];
  WriteText(base + ".bval", FslBvalText(table), writer);
  WriteText(base + ".bvec", FslBvecText(FslDirections(table, voxelToWorld)), writer);
}

// Returns 1 when the series was converted and 0 when it was not.
int NiftiOutputter::ConvertSeries(const std::string& uid, SeriesHandler& handler, const OutputPlan& plan,
                                  const std::string& dir, SeriesRun& series) const {
  series.Tell("Getting image volumes for " + std::string(uid.c_str()));
  PixelType type;
  if (!GetConvertibleType(uid, handler, series, type)) return 0;
  if (RefuseDeepColour(uid, handler.GetSeriesFiles(), "NIfTI", series)) return 0;
  // `sample` serves only for its type, which selects the instantiation of WriteImages.
  WithPixelType(type, [&](auto sample) { WriteImages<decltype(sample)>(uid, handler, plan, dir, series); });
  // WriteImages returns nothing, so a refusal inside it is read back from `series`.
  return series.IsRefused() ? 0 : 1;
}

template <typename T>
void NiftiOutputter::WriteImages(const std::string& uid, SeriesHandler& handler, const OutputPlan& plan,
                                 const std::string& dir, SeriesRun& series) const {
  const SeriesImages planned = GroupSeries(handler, options.splitVolumes);
  const std::string printed = uid.c_str();  // the UID as far as a NUL pad
  float tilt = 0;
  // A stated tilt other than zero refuses the series even where the slice positions look stacked.
  // Both tests come before any voxel is read.
  const bool tilted = handler.GetSeriesFiles().Find("GANTRY_DETECTOR_TILT", tilt) && tilt != 0;
  for (const NiftiVolume& volume : planned.volumes) {
    if (tilted || !volume.geometry.stacked) {
      series.Refuse("Series " + printed +
                    ": its slices are not stacked along their normal (gantry tilt); no NIfTI file written.");
      return;
    }
  }
  const std::vector<Image> images = PlanImages(handler, plan.suffixes);

  // Every image's header is made before the volumes are read, and checked once they are,
  // before the first image is written: a header that is not valid refuses the series with
  // nothing of it written.
  std::vector<PlannedImage> written(images.size());
  std::vector<std::vector<double>> sliceTimes(images.size());
  float repetitionTime = 0;
  handler.GetSeriesFiles().Find("REPETITION_TIME", repetitionTime);
  bool timesWarned = false;  // a list of slice times not used is said once
  for (size_t n = 0; n < images.size(); ++n) {
    const std::vector<size_t>& group = planned.images[n];
    // The size, affine and timing in the header come from the first volume and stand for the whole
    // image.
    const NiftiVolume& front = planned.volumes[group.front()];
    // Colour values are written as stored, in one RGB24 voxel each.
    const bool colour = front.samples == 3;
    // A header holds one slope and intercept for the whole image. Where slices differ, say slope 1
    // in one and 2 in another, the image is declared as 32-bit float instead.
    const bool real = !colour && !OneScale(planned, group);

    NiftiImageFacts facts;
    facts.columns = front.columns;
    facts.rows = front.rows;
    facts.slices = front.slices;
    facts.volumes = static_cast<int>(group.size());
    facts.datatype = colour ? NIFTI_TYPE_RGB24 : real ? NIFTI_TYPE_FLOAT32 : StoredType<T>::code;
    facts.bitpix = colour ? 24 : real ? 32 : static_cast<int>(8 * sizeof(T));
    facts.affine = front.geometry.affine;
    facts.placed = front.geometry.stated;
    // Real values keep the default slope 1 and intercept 0; otherwise a reader would rescale them
    // again.
    if (!real && !colour && !front.scales.empty()) {
      facts.sclSlope = front.scales.begin()->second.slope;
      facts.sclInter = front.scales.begin()->second.intercept;
    }
    // From milliseconds to the seconds the header declares: 2000 becomes 2. The description below
    // takes the value in milliseconds.
    facts.repetitionTime = repetitionTime / 1000.0;
    facts.descrip = Description(EchoTimeOf(handler, front), repetitionTime);
    SliceTimes times = FindSliceTimes(handler, planned.volumes, group.front(), facts.repetitionTime);
    if (!times.notUsed.empty() && !timesWarned) {
      series.Warn("Warning: series " + printed + ": " + times.notUsed);
      timesWarned = true;
    }
    sliceTimes[n] = std::move(times.times);
    // Reads the moved list from its new place, since `times.times` no longer holds it.
    facts.timing = NameSliceOrder(sliceTimes[n]);
    const std::string base = dir + plan.name + images[n].suffix;
    written[n] = {base + "." + ImageExtension(), EncodeNiftiHeader(facts), real, facts.slices, {}};
    // These pointers lead into `planned.volumes`, which must not change or go away while `written`
    // is in use.
    for (size_t v : group) written[n].volumes.push_back(&planned.volumes[v]);
  }

  SeriesWriter writer(series, dir);
  // Keeps references to `written` and `writer`, so both must outlive it, and `written` must not be
  // resized from here on.
  ImageStreams<T> volumes(written, ImagesComeWhole(planned), options.gzip, writer);
  // A series refused while being read ends here, before the folder is made.
  if (!volumes.Read(handler, series)) return;

  bool realValuesLogged = false;
  for (const PlannedImage& image : written) {
    if (image.real && !realValuesLogged) {
      series.Warn("Warning: series " + printed + ": rescale differs between slices; written as real values");
      realValuesLogged = true;
    }
    // Streamed images already carry their header under a temporary name at this point; a refusal
    // returns before PutInPlace is reached.
    const std::string problem = CheckNiftiHeader(image.header);
    if (!problem.empty()) {
      series.Refuse("Series " + printed + ": the NIfTI header is not valid (" + problem + "); no NIfTI file written.");
      return;
    }
  }

  writer.MakeFolder();
  const bool diffusion = WritesDiffusionTables(handler);
  for (size_t n = 0; n < images.size(); ++n) {
    const std::string base = dir + plan.name + images[n].suffix;
    WriteImage(written[n], options.gzip, volumes.Held(), writer);
    WriteCompanions(handler, images[n], planned.volumes[planned.images[n].front()], sliceTimes[n], diffusion, base,
                    writer);
    series.Yield();
  }
  // Comes after the last image and companion, so that the loop has handed over the whole series
  // first.
  writer.PutInPlace();
}

}  // namespace zel
