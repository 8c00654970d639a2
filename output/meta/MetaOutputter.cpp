#include "output/meta/MetaOutputter.h"

#include <algorithm>

#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "output/files/LittleEndian.h"
#include "output/files/SeriesWriter.h"
#include "output/PixelType.h"
#include "dicom/PixelData.h"
#include "series/SeriesHandler.h"
#include "series/ShortPixelData.h"
#include "series/SliceGeometry.h"

namespace zel {
namespace {

int GetElementType(PixelType type) {
  switch (type) {
    case PixelType::UnsignedChar: return MET_UCHAR;
    case PixelType::SignedChar: return MET_CHAR;
    case PixelType::Short: return MET_SHORT;
    case PixelType::UnsignedShort: break;
  }
  return MET_USHORT;
}

// A header line holds one line: line breaks in a value become spaces.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// The directory part of a path, with its final "/"; empty for a path without directory.
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The files of one volume as a header in place lists them: those with a position along
// the slice normal in ascending position (one per position, the later path wins), then
// those without, by path. The header lies in `directory`, that of the volume's last file;
// a file there is listed by its name, a file elsewhere by its path from there, so that
// the list still names it when a volume is spread over several directories.
struct ListedVolume {
  std::string directory;
  std::map<float, std::string> placed;  // position -> path
  std::set<std::string> unplaced;

  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& entry : placed) paths.push_back(entry.second);
    paths.insert(paths.end(), unplaced.begin(), unplaced.end());
    return paths;
  }
  std::string ListedName(const std::string& path) const {
    if (DirectoryOf(path) == directory) return path.substr(directory.size());
    const std::filesystem::path relative =
        std::filesystem::path(path).lexically_relative(directory.empty() ? "." : directory);
    if (!relative.empty()) return relative.string();
    std::error_code ignored;
    return std::filesystem::absolute(path, ignored).string();
  }
};

}  // namespace

MetaOutputter::MetaOutputter(const MetaOptions& options) : options(options) {}

std::vector<OutputFile> MetaOutputter::ListFiles(SeriesHandler& handler, const std::string& name,
                                                 const VolumeSuffixes& suffixes) const {
  std::vector<OutputFile> files;
  for (const VolumeId& id : handler.GetVolumeIds()) {
    const std::string suffix = SuffixOf(suffixes, id);
    files.push_back({name, suffix, "mhd"});
    if (!options.headerOnly) files.push_back({name, suffix, "raw"});
  }
  return files;
}

int MetaOutputter::ConvertSeries(const std::string& uid, SeriesHandler& handler, const OutputPlan& plan,
                                 const std::string& dir, SeriesRun& series) const {
  series.Tell("Converting series " + std::string(uid.c_str()));
  PixelType type;
  if (!GetConvertibleType(uid, handler, series, type)) return 0;
  const int elementType = GetElementType(type);
  if (options.headerOnly) {
    if (HoldsColour(handler.GetSeriesFiles())) {
      series.Refuse("Series " + std::string(uid.c_str()) +
                    " holds colour images: a header that lists its files describes grey values only. "
                    "No MetaImage header written.");
      return 0;
    }
    return WriteHeadersInPlace(uid, handler, plan, elementType, series);
  }
  if (RefuseDeepColour(uid, handler.GetSeriesFiles(), "MetaImage", series)) return 0;
  WithPixelType(type, [&](auto sample) {
    WriteVolumes<decltype(sample)>(dir, handler, plan, elementType, series);
  });
  return 1;
}

MetaImageHeader MetaOutputter::MakeHeader(SeriesHandler& handler, int elementType) const {
  const SeriesFiles& files = handler.GetSeriesFiles();
  MetaImageHeader header;
  header.dimSize[0] = handler.GetColumns();
  header.dimSize[1] = handler.GetRows();
  header.dimSize[2] = handler.GetNumberOfSlices();
  header.elementType = elementType;
  std::vector<float> voxel = handler.GetVoxelSize();
  voxel.resize(3, 0.0f);
  for (int i = 0; i < 3; ++i) header.elementSpacing[i] = voxel[i];
  header.elementByteOrderMSB = files.IsBigEndian();
  for (const std::string& name : options.extraFields) {
    std::string value;
    files.Find(name, value);
    header.extraLines.push_back(name + " = " + OneLine(value));
  }
  return header;
}

template <typename T>
void MetaOutputter::WriteVolumes(const std::string& dir, SeriesHandler& handler, const OutputPlan& plan,
                                 int elementType, SeriesRun& series) const {
  MetaImageHeader seriesHeader = MakeHeader(handler, elementType);
  // The values written are little endian, whatever byte order the files store.
  seriesHeader.elementByteOrderMSB = false;
  // What each volume takes from the series, worked out here, before its readers may write
  // volumes on their own threads.
  struct Planned {
    std::string name;
    std::vector<float> voxelSize;
  };
  std::map<VolumeId, Planned> planned;
  for (const VolumeId& id : handler.GetVolumeIds())
    planned[id] = {plan.VolumeFileName(id), handler.GetVoxelSize(id)};
  // A volume of one slice takes the slice distance of the volume before it, `spacing`.
  auto headerOf = [&](const Planned& own, const Volume<T>& volume, float spacing) {
    MetaImageHeader header = seriesHeader;
    header.dimSize[0] = volume.columns;
    header.dimSize[1] = volume.rows;
    header.dimSize[2] = static_cast<int>(volume.slices.size());
    header.channels = std::max(volume.samples, 1);
    for (size_t i = 0; i < 2 && i < own.voxelSize.size(); ++i) header.elementSpacing[i] = own.voxelSize[i];
    header.elementSpacing[2] = spacing;
    TakeSliceSpacing(volume.slices, header.elementSpacing[2]);
    header.elementDataFile = own.name + ".raw";
    return header;
  };
  auto writeData = [](FileWriter& raw, const Volume<T>& volume) {
    for (const auto& slice : volume.slices) WriteStored(raw, slice.second);
  };

  // Where no question can arise, the readers write the files of every volume with its own
  // slice distance; a volume of one slice takes that of the volume before it, `spacing`, and
  // its files are written on the series' thread, which keeps it.
  float spacing = seriesHeader.elementSpacing[2];
  VolumeWriting<T> writing;
  writing.standsAlone = [](const VolumeId&, const Volume<T>& volume) { return volume.slices.size() >= 2; };
  writing.list = [&](const VolumeId& id, const Volume<T>& volume, VolumeFiles& files) {
    const Planned& own = planned.at(id);
    const std::string base = dir + own.name;
    const float before = volume.slices.size() < 2 ? spacing : 0;
    files.Header(base + ".mhd", [&](FileWriter& file) { file.Write(headerOf(own, volume, before).Format()); },
                 "Cannot create meta image header file " + base + ".mhd");
    files.Data(base + ".raw", [&](FileWriter& file) { writeData(file, volume); });
  };
  writing.after = [&](const VolumeId&, const Volume<T>& volume) { TakeSliceSpacing(volume.slices, spacing); };
  SeriesWriter writer(series, dir);
  writer.WriteVolumes(handler, writing);
  writer.PutInPlace();
}

int MetaOutputter::WriteHeadersInPlace(const std::string& uid, SeriesHandler& handler, const OutputPlan& plan,
                                       int elementType, SeriesRun& series) const {
  if (handler.IsMosaic()) {
    series.Refuse("Series " + std::string(uid.c_str()) +
                  " is a mosaic: a header that lists its files cannot describe its slices. "
                  "No MetaImage header written.");
    return 0;
  }
  const SeriesFiles& files = handler.GetSeriesFiles();
  const bool compressed = std::any_of(files.files.begin(), files.files.end(), [&](const auto& entry) {
    return !files.RecordOf(entry.first).syntax->KeepsPixelsInPlace();
  });
  if (compressed) {
    series.Refuse("Series " + std::string(uid.c_str()) +
                  " is compressed: a header that lists its files cannot point into compressed pixel data. "
                  "No MetaImage header written.");
    return 0;
  }
  const bool frames = std::any_of(files.files.begin(), files.files.end(),
                                  [&](const auto& entry) { return files.RecordOf(entry.first).IsMultiFrame(); });
  if (frames) {
    series.Refuse("Series " + std::string(uid.c_str()) +
                  " holds multi-frame files: a header that lists its files cannot describe its frames. "
                  "No MetaImage header written.");
    return 0;
  }
  // One ElementByteOrderMSB speaks for every file the headers list.
  const bool bigEndian = files.IsBigEndian();
  const bool mixedByteOrder = std::any_of(files.files.begin(), files.files.end(), [&](const auto& entry) {
    return files.RecordOf(entry.first).syntax->bigEndian != bigEndian;
  });
  if (mixedByteOrder) {
    series.Refuse("Series " + std::string(uid.c_str()) +
                  " holds files of both byte orders: a header that lists its files cannot describe them. "
                  "No MetaImage header written.");
    return 0;
  }
  // A file whose pixel data falls short of its image is refused as the whole conversion
  // refuses it: the first such slice in volume order.
  for (const auto& [id, planned] : handler.GetVolumePlan().volumes) {
    const size_t values = id.rows > 0 && id.columns > 0 ? size_t(id.rows) * size_t(id.columns) : 0;
    const unsigned bytes = static_cast<unsigned>(values * GetMetaTypeSize(elementType));
    for (const PlannedSlice& slice : planned.slices) {
      const PixelRead read = PixelDataMayHold(files.RecordOf(*slice.path), slice.frame, bytes);
      if (!read.Complete()) {
        RefuseShortPixelData(series, *slice.path, id.rows, id.columns, read.Fault());
        return 0;
      }
    }
  }
  MetaImageHeader header = MakeHeader(handler, elementType);
  header.elementDataFile = "LIST";
  // The headers lie beside the files they list, in the files' own folders.
  SeriesWriter writer(series, std::string());

  // A header size only when the files carry bytes after the pixel data of one image;
  // otherwise the reader takes each image from the end of its file.
  const long long offset = files.GetPixelDataOffset();
  const long long imageBytes = static_cast<long long>(header.dimSize[0]) * header.dimSize[1] *
                               GetMetaTypeSize(header.elementType);
  if (files.GetFileSize() > offset + imageBytes) header.headerSize = static_cast<int>(offset);

  // Without an orientation the files have no order but their names.
  std::string orientation;
  float normal[3];
  const bool oriented = files.Find("IMAGE_ORIENTATION_PATIENT", orientation) && ReadSliceNormal(orientation, normal);

  for (const auto& [id, planned] : handler.GetVolumePlan().volumes) {
    ListedVolume volume;
    for (const PlannedSlice& slice : planned.slices) {
      volume.directory = DirectoryOf(*slice.path);
      if (oriented && slice.placed) {
        volume.placed[slice.position] = *slice.path;
      } else {
        volume.unplaced.insert(*slice.path);
      }
    }
    header.dimSize[0] = id.columns;
    header.dimSize[1] = id.rows;
    const std::vector<float> ownSize = handler.GetVoxelSize(id);
    for (size_t i = 0; i < 2 && i < ownSize.size(); ++i) header.elementSpacing[i] = ownSize[i];
    header.dataFiles.clear();
    bool listable = true;
    for (const std::string& path : volume.Paths()) {
      header.dataFiles.push_back(volume.ListedName(path));
      if (!HasLineBreak(header.dataFiles.back())) continue;
      series.Fail("Cannot list " + path + " in a MetaImage header: its name holds a line break.");
      listable = false;
    }
    header.dimSize[2] = static_cast<int>(header.dataFiles.size());
    const std::string base = volume.directory + plan.VolumeFileName(id);
    if (!listable) {
      series.FileFailed(base + ".mhd", "a file it would list has a line break in its name");
    } else {
      writer.Write(base + ".mhd", [&](FileWriter& out) { out.Write(header.Format()); },
                   "Cannot create meta image header file " + base + ".mhd");
    }
  }
  writer.PutInPlace();
  return 1;
}

}  // namespace zel
