// The base of the three writers: output names of a series, volume suffixes, the list of
// output files, and the overwrite confirmation of a conversion run.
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
  // Writes the series job.first into the directory job.second (ending in "/").
  // 1 when done, 0 for an empty UID or a refused series.
  virtual int ConvertSeries(std::pair<std::string, std::string> job) = 0;

  // Before every file a writer writes: wxID_YES (write it), wxID_NO (leave it) or
  // wxID_CANCEL (the user stopped the run). Asks only when the file exists.
  int ConfirmOverwrite(const char* path);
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
  void ForgetVolumeSuffixes(const std::string& uid, std::map<VolumeId, std::string>& suffixes);
  // Output name + volume suffix.
  std::string GetVolumeFileName(const VolumeId& id, std::map<VolumeId, std::string>& suffixes);
  // The handler of the series to convert and the pixel type it is read in (see GetPixelType);
  // null for an empty or unknown UID and for a series whose pixel type cannot be read.
  SeriesHandler* GetConvertibleHandler(const std::string& uid, PixelType& type, int* bits = nullptr);

 protected:
  std::map<std::string, std::vector<OutputFile>> outputFiles;
  Converter* converter;  // not owned

 public:
  // True after "Yes to All" in the current run; reset by Converter::ConvertAll.
  bool overwriteAll = false;

 protected:
  std::map<std::string, std::string> outputNames;  // already file-safe
};

// The same text with each of \ / : * ? " < > | ; , and space replaced by "_".
std::string SanitizeName(const std::string& text);
// SanitizeName, a NUL byte (which would cut the path short) and a line break (which would
// split the lines of the text headers that name the file) become "_" too, and a name that
// is exactly "." or ".." becomes "_": a name made from DICOM text names one entry of its
// own directory.
std::string SanitizePathName(const std::string& text);

}  // namespace zel
