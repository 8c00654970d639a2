#include "cli/SeriesChoice.h"

#include "cli/CommandLine.h"
#include "dicom/DicomDictionary.h"
#include "output/BvOutputter.h"
#include "output/MetaOutputter.h"
#include "output/OutputDirectory.h"
#include "output/Outputter.h"
#include "series/Converter.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace zel {

void CheckFieldNames(const std::vector<std::string>& fields) {
  if (fields.empty()) return;
  std::vector<std::string> names = GenericDictionary().GetNames();
  std::set<std::string> known(names.begin(), names.end());
  for (const std::string& field : fields) {
    if (!known.count(field) || field.compare(0, 2, "MF") == 0) {
      throw UsageError("--field " + field + ": not an element name of the data dictionary");
    }
  }
}

void ApplyWriterOptions(Converter& converter, const CommandLine& line) {
  if (auto* bv = dynamic_cast<BvOutputter*>(converter.outputter)) {
    bv->skipVolumes = line.skipVolumes;
    bv->saveV16 = line.v16;
  }
  if (auto* meta = dynamic_cast<MetaOutputter*>(converter.outputter)) {
    meta->headerOnly = line.headerOnly;
    meta->extraFields = line.fields;
  }
}

std::string PrintedUid(const std::string& uid) { return uid.substr(0, uid.find('\0')); }

std::string FindSeries(Converter& converter, const std::string& uid, const char* option) {
  if (converter.HasSeries(uid)) return uid;
  for (const std::string& known : converter.GetSeriesList()) {
    if (PrintedUid(known) == uid) return known;
  }
  throw UsageError(std::string(option) + " " + uid + ": no such series among the files given");
}

std::vector<std::string> ChooseSeries(Converter& converter, const CommandLine& line) {
  std::set<std::string> wanted;
  for (const std::string& uid : line.series) wanted.insert(FindSeries(converter, uid, "--series"));
  for (const auto& [uid, name] : line.names) {
    converter.outputter->SetOutputName(FindSeries(converter, uid, "--name"), name);
  }
  std::vector<std::string> uids = converter.GetSeriesList();
  if (wanted.empty()) return uids;
  uids.erase(std::remove_if(uids.begin(), uids.end(), [&](const std::string& uid) { return !wanted.count(uid); }),
             uids.end());
  return uids;
}

std::string OutputRoot(const CommandLine& line) {
  std::string root = line.outputDir.empty() ? std::filesystem::current_path().string() : line.outputDir;
  while (!root.empty() && root.back() == '/') root.pop_back();
  return root;
}

std::map<std::string, std::string> MakeJobs(Converter& converter, const std::vector<std::string>& uids,
                                            const std::string& root, bool separateDirectories) {
  std::map<std::string, std::string> jobs;
  for (const std::string& uid : uids) {
    jobs[uid] = MakeOutputPath(root, GetOutputDirectory(converter.GetSeriesFiles(uid)), separateDirectories);
  }
  return jobs;
}

}  // namespace zel
