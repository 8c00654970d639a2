#include "output/SpmOutputter.h"

#include <wx/log.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <type_traits>
#include <vector>

#include "output/AnalyzeHeader.h"
#include "output/FileWriter.h"
#include "output/OutputFolder.h"
#include "output/PendingFiles.h"
#include "output/PixelType.h"
#include "convert/Converter.h"
#include "run/RunLog.h"
#include "series/SeriesHandler.h"
#include "series/SliceGeometry.h"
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

struct Rescale {
  float slope = 1;
  float intercept = 0;
  bool operator!=(const Rescale& other) const { return slope != other.slope || intercept != other.intercept; }
};

// The rescale of each slice (file or frame) of a plain volume by position; empty for a mosaic,
// whose slices are the tiles of one file.
std::map<float, Rescale> SliceRescales(SeriesHandler& handler, const VolumeId& id) {
  std::map<float, Rescale> rescales;
  if (handler.IsMosaic()) return rescales;
  const auto planned = handler.GetVolumePlan().volumes.find(id);
  if (planned == handler.GetVolumePlan().volumes.end()) return rescales;
  for (const PlannedSlice& slice : planned->second.slices) {
    const SliceFacts& facts = handler.GetSeriesFiles().RecordOf(*slice.path).Slice(slice.frame);
    rescales[slice.position] = {facts.rescaleSlope, facts.rescaleIntercept};
  }
  return rescales;
}

bool RescaleVaries(const std::map<float, Rescale>& rescales) {
  for (const auto& entry : rescales) {
    if (entry.second != rescales.begin()->second) return true;
  }
  return false;
}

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

// Each slice turned by 180 degrees: its values from the last to the first, as U (through
// `convert`), into one buffer for all slices. A slice the handler could not read holds fewer
// values; it is written in full size, zeros first, so that the file keeps the layout its
// header describes.
template <typename U, typename T, typename Convert>
void WriteTurnedSlices(FileWriter& img, const Volume<T>& volume, Convert convert) {
  const size_t values = static_cast<size_t>(std::max(volume.rows, 0)) * std::max(volume.columns, 0);
  std::vector<U> turned(values);
  for (const auto& [position, slice] : volume.slices) {
    const size_t stored = std::min(slice.size(), values);
    std::fill(turned.begin(), turned.end() - static_cast<std::ptrdiff_t>(stored), U());
    auto out = turned.end();
    for (size_t i = 0; i < stored; ++i) *--out = convert(position, slice[i]);
    img.Write(turned.data(), turned.size() * sizeof(U));
  }
}

}  // namespace

SpmOutputter::SpmOutputter(Converter* converter) : Outputter(converter) {}

SpmOutputter::~SpmOutputter() = default;

void SpmOutputter::MakeOutputFiles(const std::string& uid) {
  std::vector<OutputFile> files;
  if (converter->HasSeries(uid)) {
    for (const VolumeId& id : converter->GetHandler(uid)->GetVolumeIds()) {
      const std::string name = GetOutputName(uid);
      const std::string suffix = GetVolumeSuffix(id, volumeSuffixes);
      files.push_back({name, suffix, "hdr"});
      files.push_back({name, suffix, "img"});
    }
  }
  outputFiles[uid] = files;
}

void SpmOutputter::ResetSeries(const std::string& uid) {
  ForgetVolumeSuffixes(uid, volumeSuffixes);
  Outputter::ResetSeries(uid);
}

int SpmOutputter::ConvertSeries(std::pair<std::string, std::string> job, SeriesRun& series) {
  const std::string& uid = job.first;
  wxLogGeneric(wxLOG_Status, "Getting image volumes for %s", uid);
  PixelType type;
  int bits = 0;
  if (!GetConvertibleHandler(uid, series, type, &bits)) return 0;
  WithPixelType(type, [&](auto sample) { WriteVolumes<decltype(sample)>(uid, job.second, bits, series); });
  return 1;
}

template <typename T>
void SpmOutputter::WriteVolumes(const std::string& uid, const std::string& dir, int bits, SeriesRun& series) {
  SeriesHandler& handler = *converter->GetHandler(uid);
  const SeriesFiles& files = handler.GetSeriesFiles();
  AnalyzeHeader header;
  header.expDate = GetSeriesValue(uid, "SERIES_DATE");
  header.expTime = GetSeriesValue(uid, "SERIES_TIME");
  header.descrip = GetSeriesValue(uid, "SERIES_DESCRIPTION");
  header.patientId = GetSeriesValue(uid, "PATIENT_NAME");
  files.Find("REPETITION_TIME", header.pixdim[4]);
  const HeaderRecord* first = files.GetFirstRecord();
  const float slope = first ? first->rescaleSlope : 1.0f;
  const float intercept = first ? first->rescaleIntercept : 0.0f;
  header.dim[0] = 4;
  header.dim[1] = static_cast<int16_t>(handler.GetColumns());
  header.dim[2] = static_cast<int16_t>(handler.GetRows());
  header.dim[3] = static_cast<int16_t>(handler.GetNumberOfSlices());
  header.dim[4] = 1;
  const std::vector<float> voxelSize = handler.GetVoxelSize();
  for (size_t i = 0; i < 3 && i < voxelSize.size(); ++i) header.pixdim[i + 1] = voxelSize[i];
  for (int i = 0; i < 3; ++i) header.originator[i] = static_cast<int16_t>(header.dim[i + 1] / 2);

  // Each volume is written as it is read; its files go into place when the series is through.
  PendingFiles pending;
  bool folderMade = false;
  bool realValuesWarned = false;
  const VolumeTaker<T> write = [&](const VolumeId& id, Volume<T>& volume) {
    if (!folderMade) MakeOutputFolder(dir, series);
    folderMade = true;
    const std::map<float, Rescale> rescales = SliceRescales(handler, id);
    Storage storage = Storage::AsStored;
    if (RescaleVaries(rescales)) {
      storage = Storage::Real;
      if (!realValuesWarned)
        LogWarningAsError("Warning: series " + std::string(uid.c_str()) +
                          ": rescale differs between slices; written as real values");
      realValuesWarned = true;
    } else if (HoldsValuesAbove32767(volume)) {
      storage = Storage::SignedInt32;
    }
    header.bitpix = static_cast<int16_t>(storage == Storage::AsStored ? bits : 32);
    header.datatype = storage == Storage::Real ? 16 : storage == Storage::SignedInt32 ? 8 : bits == 8 ? 2 : bits == 16 ? 4 : 0;
    // A plain volume's slices share their rescale here; it may still differ from the first
    // file's, which the mosaics and the header's other fields follow.
    const Rescale scale = rescales.empty() ? Rescale{slope, intercept} : rescales.begin()->second;
    header.funused1 = storage == Storage::Real ? 1.0f : scale.slope;
    header.funused2 = storage == Storage::Real ? 0.0f : scale.intercept;
    const std::vector<float> ownSize = handler.GetVoxelSize(id);
    for (size_t i = 0; i < 2 && i < ownSize.size(); ++i) header.pixdim[i + 1] = ownSize[i];
    header.dim[1] = static_cast<int16_t>(volume.columns);
    header.dim[2] = static_cast<int16_t>(volume.rows);
    header.dim[3] = static_cast<int16_t>(volume.slices.size());
    for (int i = 0; i < 2; ++i) header.originator[i] = static_cast<int16_t>(header.dim[i + 1] / 2);
    TakeSliceSpacing(volume.slices, header.pixdim[3]);
    const std::string base = dir + GetVolumeFileName(id, volumeSuffixes);

    // The header is written first and goes into place last, once its ".img" is there: a
    // killed run never leaves a header in place without the data it describes.
    std::unique_ptr<FileWriter> hdr;
    if (series.ConfirmOverwrite(base + ".hdr")) {
      hdr = std::make_unique<FileWriter>(base + ".hdr", series);
      if (hdr->IsOpen()) {
        hdr->Write(header.Encode());
        hdr->Finish();
      } else {
        wxLogError("Cannot create SPM Analyze header file %s.hdr", base);
        hdr.reset();
      }
    }

    if (series.ConfirmOverwrite(base + ".img")) {
      auto img = std::make_unique<FileWriter>(base + ".img", series);
      if (img->IsOpen()) {
        switch (storage) {
          case Storage::AsStored:
            WriteTurnedSlices<T>(*img, volume, [](float, T value) { return value; });
            break;
          case Storage::SignedInt32:
            WriteTurnedSlices<int32_t>(*img, volume, [](float, T value) { return static_cast<int32_t>(value); });
            break;
          case Storage::Real:
            WriteTurnedSlices<float>(*img, volume, [&](float position, T value) {
              const Rescale& rescale = rescales.at(position);
              return static_cast<float>(double(value) * rescale.slope + rescale.intercept);
            });
            break;
        }
        pending.Add(std::move(img));
      }
    }
    if (hdr) pending.Add(std::move(hdr));
    series.Yield();
    // After Cancel nothing more is written: the rest of the series need not be read.
    return !series.GetResult().cancelled;
  };
  if (handler.StreamVolumes(write, series) || !series.IsRefused()) pending.PutInPlace();
  if (!folderMade) MakeOutputFolder(dir, series);
}

}  // namespace zel
