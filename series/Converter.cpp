/*
 * Sorts DICOM files into series by their series UID and passes conversion jobs on to one
 * outputter. AddFile reads the UID and feeds the file to that series' handler, made on first use;
 * the lookups then go by the same UID. The converter owns the handlers and the outputter through
 * raw pointers and deletes them itself.
 */
#include "series/Converter.h"

#include <wx/log.h>

#include <strings.h>

#include "dicom/DicomFile.h"
#include "output/FormatRegistry.h"
#include "output/Outputter.h"
#include "series/SeriesHandler.h"
#include "series/SeriesHandlerFactory.h"

namespace zel {
namespace {

// What a walked folder may hand in: the extension (the text after the last dot of the
// file name, a leading dot not counting) is "dcm" in any case or empty, and the name
// without it is not DICOMDIR.
bool IsCandidateFile(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = fileName.find_last_of('.');
  std::string baseName = fileName;
  std::string extension;
  // A dot at position 0 starts no extension, so ".dcm" is all base name and passes; "scan.DCM"
  // passes too, while "scan.0001" and "DICOMDIR.dcm" do not.
  if (dot != std::string::npos && dot > 0) {
    baseName = fileName.substr(0, dot);
    extension = fileName.substr(dot + 1);
  }
  if (!extension.empty() && strcasecmp(extension.c_str(), "dcm") != 0) return false;
  return baseName != "DICOMDIR";
}

}  // namespace

Converter::Converter(int formatIndex) : outputter(CreateOutputter(formatIndex, this)) {}

Converter::~Converter() {
  for (auto& entry : handlers) delete entry.second;
  delete outputter;
  handlers.clear();
}

void Converter::SetOutputFormat(int formatIndex) {
  delete outputter;
  outputter = CreateOutputter(formatIndex, this);
}

bool Converter::AddFile(const char* path, bool checkExtension) {
  if (checkExtension && !IsCandidateFile(path)) return false;
  std::string uid;
  {
    DicomFile file(path);
    if (file.HasError()) {
      wxLogError("%s: %s", path, file.GetErrorText());
      return false;
    }
    file.Find("SERIES_INSTANCE_UID", uid);
  }
  // operator[] enters a null handler for a UID seen for the first time, and the reference lets the
  // next line fill that entry in place.
  SeriesHandler*& handler = handlers[uid];
  if (handler == nullptr) handler = CreateSeriesHandler(path);
  handler->AddFile(path);
  outputter->ResetSeries(uid);
  return true;
}

void Converter::RemoveSeries(const std::string& uid) {
  auto entry = handlers.find(uid);
  if (entry == handlers.end()) return;
  delete entry->second;
  handlers.erase(entry);
}

std::vector<std::string> Converter::GetSeriesList() const {
  std::vector<std::string> uids;
  for (const auto& entry : handlers) uids.push_back(entry.first);
  return uids;
}

bool Converter::HasSeries(const std::string& uid) const { return handlers.count(uid) != 0; }

SeriesHandler* Converter::GetHandler(const std::string& uid) const {
  auto entry = handlers.find(uid);
  return entry == handlers.end() ? nullptr : entry->second;
}

SeriesFiles& Converter::GetSeriesFiles(const std::string& uid) {
  SeriesHandler* handler = GetHandler(uid);
  if (handler != nullptr) return handler->GetSeriesFiles();
  // Shared by all unknown UIDs and emptied on each such call, so what one caller put into it does
  // not reach the next.
  static SeriesFiles none;
  none = SeriesFiles();
  return none;
}

std::vector<std::string> Converter::GetStringInfo(const std::string& uid) {
  SeriesHandler* handler = GetHandler(uid);
  return handler == nullptr ? std::vector<std::string>() : handler->GetStringInfo();
}

std::vector<OutputFile> Converter::GetOutputFiles(const std::string& uid) {
  return outputter->GetOutputFiles(uid);
}

void Converter::ConvertAll(const std::map<std::string, std::string>& jobs) {
  // Both flags start anew with each call: a cancel asked for earlier is forgotten here, and one
  // raised during the loop stops it before the next series.
  cancelRequested = false;
  outputter->overwriteAll = false;
  for (const auto& job : jobs) {
    if (cancelRequested) break;
    outputter->ConvertSeries(std::pair<std::string, std::string>(job.first, job.second));
  }
}

}  // namespace zel
