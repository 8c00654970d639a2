#include "series/ReadRunner.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dicom/ColourSamples.h"
#include "dicom/PixelData.h"
#include "run/InOrder.h"
#include "series/MosaicGrid.h"
#include "series/SetAsideLog.h"
#include "series/ShortPixelData.h"

namespace zel {
namespace {

// The samples of each pixel of `volume`: 3 for colour images, else 1.
int PixelSamples(const VolumeRead& volume, const SeriesFiles& files) {
  return !volume.entries.empty() && IsColour(files.RecordOf(*volume.entries.front().path)) ? 3 : 1;
}

// The values of each image of `volume`.
std::size_t ImageValues(const VolumeRead& volume, const SeriesFiles& files) {
  return volume.imageRows > 0 && volume.imageColumns > 0
             ? std::size_t(volume.imageRows) * std::size_t(volume.imageColumns) *
                   std::size_t(PixelSamples(volume, files))
             : 0;
}

bool SameImage(const ReadEntry& a, const ReadEntry& b) { return a.path == b.path && a.frame == b.frame; }

// Whether every image of the plan is a slice of its own, which may be read on any reader.
bool ImagesAreSlices(const ReadPlan& plan) {
  for (const VolumeRead& volume : plan.volumes) {
    for (const ReadEntry& entry : volume.entries) {
      if (entry.tile != kWholeImage) return false;
    }
  }
  return true;
}

void ReportSetAside(const ReadPlan& plan, const SeriesFiles& files, SeriesRun& series) {
  SetAsideLog setAside;
  std::set<VolumeId> ids;
  for (const VolumeRead& volume : plan.volumes) {
    ids.insert(volume.id);
    for (const ReadEntry& entry : volume.entries) {
      if (entry.setAside) setAside.Count(volume.id);
    }
  }
  std::string uid;
  files.Find("SERIES_INSTANCE_UID", uid);
  setAside.Report(uid, ids, plan.setAsideReason, series);
}

// Whether an entry gives a slice of its volume.
bool Keeps(const ReadEntry& entry) { return !entry.setAside && entry.tile != kNoSlice; }

// A volume acquired with reversed phase encoding is stored with its rows reversed: each of its
// whole-image slices is given back in the rows' acquired order, as the forward volumes are
// (`samples` values a pixel).
template <typename T>
void TurnReversedRows(const VolumeRead& volume, std::vector<T>& slice, int samples) {
  if (volume.id.phasePolarity >= 0 || volume.columns <= 0) return;
  const auto columns = static_cast<std::ptrdiff_t>(volume.columns) * std::max(samples, 1);
  const std::ptrdiff_t rows = static_cast<std::ptrdiff_t>(slice.size()) / columns;
  for (std::ptrdiff_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(slice.begin() + top * columns, slice.begin() + (top + 1) * columns, slice.begin() + bottom * columns);
}

// Empties `slices` unless it holds a slice at each position the volume's entries keep and at
// no other, as a slot mostly does for the next volume: then each keeps its memory for it.
// `positions` is room to work in.
template <typename T>
void MakeRoomFor(const VolumeRead& volume, std::map<float, std::vector<T>>& slices, std::vector<float>& positions) {
  positions.clear();
  for (const ReadEntry& entry : volume.entries) {
    if (Keeps(entry)) positions.push_back(entry.position);
  }
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  if (slices.size() != positions.size() ||
      !std::equal(positions.begin(), positions.end(), slices.begin(),
                  [](float position, const auto& slice) { return position == slice.first; }))
    slices.clear();
}

template <typename T>
class PlanReader {
 public:
  PlanReader(const ReadPlan& plan, const SeriesFiles& files, SeriesRun& series)
      : plan(plan), files(files), series(series), readers(series.Readers() + 1) {}

  bool Run(const VolumeTaker<T>& take, const VolumeReady<T>& ready) {
    const unsigned makers = series.Readers();
    if (plan.volumes.size() > makers || !ImagesAreSlices(plan)) return VolumePerReader(makers, take, ready);
    return ImagePerReader(makers, take, ready);
  }

 private:
  // The image of `entry` read on `worker`'s reader (0: the calling thread): complete when it
  // holds every value of the image.
  PixelRead ReadImage(const VolumeRead& volume, const ReadEntry& entry, std::vector<T>& pixels, unsigned worker) {
    const std::string& path = *entry.path;
    const PixelRead read = readers[worker].Read(path, files.RecordOf(path), entry.frame, pixels,
                                                static_cast<unsigned>(ImageValues(volume, files) * sizeof(T)));
    if (worker == 0 && plan.yieldAfterImages) series.Yield();
    // An image of 4 GiB or more is asked for in fewer bytes than it holds (the count wraps).
    if (read.Complete() && pixels.size() < ImageValues(volume, files)) return PixelRead::Values(false);
    return read;
  }

  void Refuse(const VolumeRead& volume, const ReadEntry& entry, const PixelRead& read) {
    RefuseShortPixelData(series, *entry.path, volume.imageRows, volume.imageColumns, read.Fault());
  }

  // Each volume whole on one reader. A slot keeps the memory of its image and of its slices
  // for the next volume it holds, which mostly has the same sizes and positions.
  bool VolumePerReader(unsigned makers, const VolumeTaker<T>& take, const VolumeReady<T>& ready) {
    struct Read {
      Volume<T> volume;
      std::vector<T> image;
      std::vector<float> positions;
      const ReadEntry* failed = nullptr;
      PixelRead failure = PixelRead::Values(false);
    };
    return MakeInOrder<Read>(
        plan.volumes.size(), makers, makers + 1,
        [&](size_t k, Read& read, unsigned worker) {
          const VolumeRead& volume = plan.volumes[k];
          const MosaicGrid grid(volume.imageRows, volume.imageColumns, volume.rows, volume.columns);
          read.failed = nullptr;
          read.volume.rows = volume.rows;
          read.volume.columns = volume.columns;
          read.volume.samples = PixelSamples(volume, files);
          MakeRoomFor(volume, read.volume.slices, read.positions);
          const std::vector<ReadEntry>& entries = volume.entries;
          for (size_t i = 0, end = 0; i < entries.size(); i = end) {
            PixelRead image = ReadImage(volume, entries[i], read.image, worker);
            if (!image.Complete()) {
              read.failed = &entries[i];
              read.failure = std::move(image);
              return;
            }
            for (end = i + 1; end < entries.size() && SameImage(entries[end], entries[i]);) ++end;
            for (size_t e = i; e < end; ++e) {
              const ReadEntry& entry = entries[e];
              if (!Keeps(entry)) continue;
              std::vector<T>& slice = read.volume.slices[entry.position];
              if (entry.tile >= 0) {
                grid.ExtractTile(read.image, entry.tile, slice);
              } else if (e + 1 < end) {
                slice = read.image;
              } else {
                slice.swap(read.image);
              }
              if (entry.tile < 0) TurnReversedRows(volume, slice, read.volume.samples);
            }
          }
          if (ready) ready(volume.id, read.volume);
        },
        [&](size_t k, Read& read) {
          if (read.failed) {
            Refuse(plan.volumes[k], *read.failed, read.failure);
            return false;
          }
          return take(plan.volumes[k].id, read.volume);
        });
  }

  // Each image on any reader; the volumes put together on the calling thread.
  bool ImagePerReader(unsigned makers, const VolumeTaker<T>& take, const VolumeReady<T>& ready) {
    std::vector<ReadPlan::At> images;
    size_t mostImages = 1;
    for (size_t v = 0; v < plan.volumes.size(); ++v) {
      for (size_t e = 0; e < plan.volumes[v].entries.size(); ++e) images.push_back({v, e});
      mostImages = std::max(mostImages, plan.volumes[v].entries.size());
    }
    struct Read {
      std::vector<T> pixels;
      PixelRead outcome = PixelRead::Values(false);
    };
    Volume<T> built;
    return MakeInOrder<Read>(
        images.size(), makers, (makers + 1) * mostImages,
        [&](size_t i, Read& read, unsigned worker) {
          const VolumeRead& volume = plan.volumes[images[i].volume];
          read.outcome = ReadImage(volume, volume.entries[images[i].entry], read.pixels, worker);
        },
        [&](size_t i, Read& read) {
          const VolumeRead& volume = plan.volumes[images[i].volume];
          const ReadEntry& entry = volume.entries[images[i].entry];
          if (!read.outcome.Complete()) {
            Refuse(volume, entry, read.outcome);
            return false;
          }
          built.rows = volume.rows;
          built.columns = volume.columns;
          built.samples = PixelSamples(volume, files);
          if (Keeps(entry)) {
            std::vector<T>& slice = built.slices[entry.position];
            slice = std::move(read.pixels);
            TurnReversedRows(volume, slice, built.samples);
          }
          if (images[i].entry + 1 < volume.entries.size()) return true;
          if (ready) ready(volume.id, built);
          const bool more = take(volume.id, built);
          built = Volume<T>();
          return more;
        });
  }

  const ReadPlan& plan;
  const SeriesFiles& files;
  SeriesRun& series;
  std::deque<SliceReader> readers;  // one per worker, 0 being the calling thread
};

}  // namespace

template <typename T>
bool RunReadPlan(const ReadPlan& plan, const SeriesFiles& files, SeriesRun& series, const VolumeTaker<T>& take,
                 const VolumeReady<T>& ready) {
  for (const Problem& problem : plan.said) series.Say(problem);
  for (const ReadPlan::At& at : plan.headerChecks) {
    const VolumeRead& volume = plan.volumes[at.volume];
    const ReadEntry& entry = volume.entries[at.entry];
    const PixelRead read = PixelDataMayHold(files.RecordOf(*entry.path), entry.frame,
                                            static_cast<unsigned>(ImageValues(volume, files) * sizeof(T)));
    if (!read.Complete()) {
      RefuseShortPixelData(series, *entry.path, volume.imageRows, volume.imageColumns, read.Fault());
      return false;
    }
  }
  ReportSetAside(plan, files, series);
  return PlanReader<T>(plan, files, series).Run(take, ready);
}

#define TESSARY_PIXEL_TYPE(T)                                                                        \
  template bool RunReadPlan(const ReadPlan&, const SeriesFiles&, SeriesRun&, const VolumeTaker<T>&, \
                            const VolumeReady<T>&);
TESSARY_PIXEL_TYPE(unsigned char)
TESSARY_PIXEL_TYPE(signed char)
TESSARY_PIXEL_TYPE(unsigned short)
TESSARY_PIXEL_TYPE(short)
#undef TESSARY_PIXEL_TYPE

}  // namespace zel
