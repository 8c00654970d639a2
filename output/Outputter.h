// The base of the three writers: output names of a series, volume suffixes, and the list of
// output files.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "output/OutputFile.h"
#include "output/PixelType.h"
#include "series/VolumeId.h"

namespace zel {

class Converter;
class SeriesHandler;
class SeriesRun;

class Outputter {
 public:
  explicit Outputter(Converter* converter);
  virtual ~Outputter();
  Outputter(const Outputter&) = delete;
  Outputter& operator=(const Outputter&) = delete;

  // Stores the list of output files of the series in outputFiles[uid].
  virtual void MakeOutputFiles(const std::string& uid) = 0;
  // The list of output files of the series, made on first use.
  virtual std::vector<OutputFile> GetOutputFiles(const std::string& uid);
  // Forgets the names and files made for the series; called after every added file.
  virtual void ResetSeries(const std::string& uid);
  // Writes the series job.first into the directory job.second (ending in "/") as one
  // series of a run: `series` confirms every file and keeps what became of the files and
  // a refusal. 1 when done, 0 for an empty UID or a refused series.
  virtual int ConvertSeries(std::pair<std::string, std::string> job, SeriesRun& series) = 0;
  // The text of element `name` in the first file of the series, without leading and
  // trailing spaces; empty when absent.
  std::string GetSeriesValue(const std::string& uid, const std::string& name);
  // The output name of the series; the default one is made on first use.
  std::string GetOutputName(const std::string& uid);
  // Renames the series (made file-safe) and its listed output files.
  void SetOutputName(const std::string& uid, const std::string& name);
  // The suffix of every volume of the series: only the properties in which its
  // volumes differ take part.
  void MakeVolumeSuffixes(const std::string& uid, std::map<VolumeId, std::string>& suffixes);
  std::string GetVolumeSuffix(const VolumeId& id, std::map<VolumeId, std::string>& suffixes);
  // Drops the suffixes of the series' volumes, so that they are made again on next use.
  // Suffixes are made for all volumes of a series at once, so none of them may be left.
  void ForgetVolumeSuffixes(const std::string& uid, std::map<VolumeId, std::string>& suffixes);
  // Volumes whose suffixes are alike are numbered "_t1", "_t2", ... in volume order.
  static void NumberAlikeVolumes(const std::vector<VolumeId>& ids, std::map<VolumeId, std::string>& suffixes);
  // Output name + volume suffix.
  std::string GetVolumeFileName(const VolumeId& id, std::map<VolumeId, std::string>& suffixes);
  // The handler of the series to convert and the pixel type it is read in (see GetPixelType);
  // null for an empty or unknown UID and for a series whose pixel type cannot be read
  // (refused in `series`).
  SeriesHandler* GetConvertibleHandler(const std::string& uid, SeriesRun& series, PixelType& type,
                                       int* bits = nullptr);

 protected:
  std::map<std::string, std::vector<OutputFile>> outputFiles;
  Converter* converter;  // not owned
  std::map<std::string, std::string> outputNames;  // already file-safe
};

// The same text with each of \ / : * ? " < > | ; , and space replaced by "_".
std::string SanitizeName(const std::string& text);
// SanitizeName, a NUL byte (which would cut the path short) and a line break (which would
// split the lines of the text headers that name the file) become "_" too, and a name that
// is exactly "." or ".." becomes "_": a name made from DICOM text names one entry of its
// own directory.
std::string SanitizePathName(const std::string& text);
// A directory label of the output tree (subject, series) as a directory name: it keeps its
// spaces and punctuation, and only what would change where the path goes becomes "_": "/",
// "\\", NUL, line breaks, and a whole label "." or "..".
std::string SanitizeLabel(const std::string& text);

}  // namespace zel
