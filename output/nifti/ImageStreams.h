// The NIfTI images of a series written as their volumes are read, so that the series is not
// held whole. Where the volumes of every image come one after another, each image is opened
// under its temporary name at its first volume (SeriesWriter::OpenAhead), takes every volume
// as it comes, and is ended with its last: it then waits, asked about nobody yet, until the
// series is written in its turn. An image that cannot be opened so (the series writes nothing
// before its turn, a file is there under its name, no temporary can be made), and every image
// where the volumes of several images interleave, keeps its volumes until then instead (Held).
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "output/files/SeriesWriter.h"
#include "output/nifti/NiftiFile.h"
#include "output/nifti/NiftiVolumes.h"
#include "output/nifti/NiftiVoxels.h"
#include "series/SeriesHandler.h"

namespace zel {

// One image as it is written: where, its header, and its volumes in the order they go in.
struct PlannedImage {
  std::string path;
  std::string header;
  bool real = false;
  int slices = 0;
  std::vector<const NiftiVolume*> volumes;
};

template <typename T>
class ImageStreams {
 public:
  // `streams`: whether the volumes of every image come one after another in the series.
  ImageStreams(const std::vector<PlannedImage>& images, bool streams, bool gzip, SeriesWriter& writer);

  // Reads the series as SeriesHandler::GetVolumes does, each volume into its image or held.
  // False (and nothing held) when the series is refused, the one way its reading stops.
  bool Read(SeriesHandler& handler, SeriesRun& series);
  // The volumes of the images not written as they came.
  const VolumeMap<T>& Held() const { return held; }

 private:
  struct Stream {
    FileWriter* file = nullptr;         // null: the image's volumes are held
    std::unique_ptr<NiftiFile> bytes;   // while the image is written
    size_t written = 0;                 // volumes
  };

  void Take(const VolumeId& id, Volume<T>& volume);
  // Zeros for the volumes of image `n` before `position` that did not come.
  void Zeros(size_t n, size_t position);
  // Ends image `n` once every volume of it is written.
  void EndWhenWhole(size_t n);

  const std::vector<PlannedImage>& images;
  const bool streams;
  const bool gzip;
  SeriesWriter& writer;
  std::vector<Stream> open;
  std::map<VolumeId, std::pair<size_t, size_t>> places;  // image, position in it
  VolumeMap<T> held;
};

template <typename T>
ImageStreams<T>::ImageStreams(const std::vector<PlannedImage>& images, bool streams, bool gzip, SeriesWriter& writer)
    : images(images), streams(streams), gzip(gzip), writer(writer), open(images.size()) {
  for (size_t n = 0; n < images.size(); ++n) {
    for (size_t k = 0; k < images[n].volumes.size(); ++k) places[images[n].volumes[k]->id] = {n, k};
  }
}

template <typename T>
bool ImageStreams<T>::Read(SeriesHandler& handler, SeriesRun& series) {
  const VolumeTaker<T> take = [&](const VolumeId& id, Volume<T>& volume) {
    Take(id, volume);
    return true;
  };
  if (!handler.StreamVolumes(take, series, VolumeReady<T>())) {
    held.clear();
    return false;
  }
  for (size_t n = 0; n < images.size(); ++n) {
    if (!open[n].bytes) continue;
    Zeros(n, images[n].volumes.size());
    EndWhenWhole(n);
  }
  return true;
}

template <typename T>
void ImageStreams<T>::Take(const VolumeId& id, Volume<T>& volume) {
  const auto place = places.find(id);
  if (place == places.end()) return;
  const auto [n, position] = place->second;
  const PlannedImage& image = images[n];
  Stream& stream = open[n];
  if (position == 0 && streams) {
    stream.file = writer.OpenAhead(image.path);
    if (stream.file) {
      stream.bytes = std::make_unique<NiftiFile>(*stream.file, gzip);
      stream.bytes->Write(image.header);
    }
  }
  if (!stream.bytes) {
    held[id] = std::move(volume);
    return;
  }
  Zeros(n, position);
  WriteVolumeVoxels(*stream.bytes, *image.volumes[position], volume, image.real, image.slices);
  ++stream.written;
  EndWhenWhole(n);
}

template <typename T>
void ImageStreams<T>::Zeros(size_t n, size_t position) {
  static const Volume<T> none;
  Stream& stream = open[n];
  for (; stream.written < position; ++stream.written)
    WriteVolumeVoxels(*stream.bytes, *images[n].volumes[stream.written], none, images[n].real, images[n].slices);
}

template <typename T>
void ImageStreams<T>::EndWhenWhole(size_t n) {
  Stream& stream = open[n];
  if (stream.written < images[n].volumes.size()) return;
  stream.bytes->End();
  stream.bytes.reset();
  writer.EndAhead(*stream.file);
}

}  // namespace zel
