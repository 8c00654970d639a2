#include "output/SpmOutputter.h"

#include <wx/log.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "output/AnalyzeHeader.h"
#include "output/FileWriter.h"
#include "output/OutputFolder.h"
#include "output/PixelType.h"
#include "series/Converter.h"
#include "series/SeriesHandler.h"

namespace zel {
namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "image values are written as the host stores them, which must be little-endian");

// A rescale value: 1.0 or 0.0 (`absent`) when the element is missing, 0.0 when it is
// present with an empty text; a text that is not a number counts as missing.
float RescaleValue(const SeriesFiles& files, const std::string& name, float absent) {
  std::string text;
  if (!files.Find(name, text)) return absent;
  if (text.find_first_not_of(' ') == std::string::npos) return 0.0f;
  float value = absent;
  files.Find(name, value);
  return value;
}

}  // namespace

SpmOutputter::SpmOutputter(Converter* converter) : Outputter(converter) {}

SpmOutputter::~SpmOutputter() = default;

void SpmOutputter::MakeOutputFiles(const std::string& uid) {
  std::vector<OutputFile> files;
  if (converter->HasSeries(uid)) {
    for (const VolumeId& id : converter->GetSeriesFiles(uid).CollectVolumeIds()) {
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
  VolumeMap<T> volumes;
  handler.GetVolumes(volumes, series);

  MakeOutputFolder(dir, series);

  const SeriesFiles& files = handler.GetSeriesFiles();
  AnalyzeHeader header;
  header.expDate = GetSeriesValue(uid, "SERIES_DATE");
  header.expTime = GetSeriesValue(uid, "SERIES_TIME");
  header.descrip = GetSeriesValue(uid, "SERIES_DESCRIPTION");
  header.patientId = GetSeriesValue(uid, "PATIENT_NAME");
  files.Find("REPETITION_TIME", header.pixdim[4]);
  header.funused1 = RescaleValue(files, "RESCALE_SLOPE", 1.0f);
  header.funused2 = RescaleValue(files, "RESCALE_INTERCEPT", 0.0f);
  header.dim[0] = 4;
  header.dim[1] = static_cast<int16_t>(handler.GetColumns());
  header.dim[2] = static_cast<int16_t>(handler.GetRows());
  header.dim[3] = static_cast<int16_t>(handler.GetNumberOfSlices());
  header.dim[4] = 1;
  const std::vector<float> voxelSize = handler.GetVoxelSize();
  for (size_t i = 0; i < 3 && i < voxelSize.size(); ++i) header.pixdim[i + 1] = voxelSize[i];
  header.bitpix = static_cast<int16_t>(bits);
  header.datatype = bits == 8 ? 2 : bits == 16 ? 4 : 0;
  for (int i = 0; i < 3; ++i) header.originator[i] = static_cast<int16_t>(header.dim[i + 1] / 2);

  for (auto& [id, volume] : volumes) {
    header.dim[3] = static_cast<int16_t>(volume.slices.size());
    if (volume.slices.size() > 1) {
      auto first = volume.slices.begin();
      header.pixdim[3] = std::next(first)->first - first->first;
    }
    const std::string base = dir + GetVolumeFileName(id, volumeSuffixes);

    if (series.ConfirmOverwrite(base + ".hdr")) {
      FileWriter hdr(base + ".hdr", series);
      if (hdr.IsOpen()) {
        hdr.Write(header.Encode());
        hdr.Close();
      } else {
        wxLogError("Cannot create SPM Analyze header file %s.hdr", base);
      }
    }

    if (series.ConfirmOverwrite(base + ".img")) {
      FileWriter img(base + ".img", series);
      if (img.IsOpen()) {
        const size_t values = static_cast<size_t>(std::max(volume.rows, 0)) * std::max(volume.columns, 0);
        // Each slice turned by 180 degrees: its values from the last to the first, into one
        // buffer for all slices. A slice the handler could not read holds fewer values; it
        // is written in full size, zeros first, so that the file keeps the layout its
        // header describes.
        std::vector<T> turned(values);
        for (const auto& [position, slice] : volume.slices) {
          const size_t stored = std::min(slice.size(), values);
          std::fill(turned.begin(), turned.end() - static_cast<std::ptrdiff_t>(stored), T());
          std::reverse_copy(slice.begin(), slice.begin() + static_cast<std::ptrdiff_t>(stored),
                            turned.end() - static_cast<std::ptrdiff_t>(stored));
          img.Write(turned.data(), turned.size() * sizeof(T));
        }
        img.Close();
      }
    }
    series.Yield();
  }
}

}  // namespace zel
