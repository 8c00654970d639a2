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

std::vector<std::string> ChooseSeries(Converter& converter, const CommandLine& line) {
  for (const std::string& uid : line.series) {
    if (!converter.HasSeries(uid)) throw UsageError("--series " + uid + ": no such series among the files given");
  }
  for (const auto& [uid, name] : line.names) {
    if (!converter.HasSeries(uid)) throw UsageError("--name " + uid + ": no such series among the files given");
    converter.outputter->SetOutputName(uid, name);
  }
  std::vector<std::string> uids = converter.GetSeriesList();
  if (line.series.empty()) return uids;
  std::set<std::string> wanted(line.series.begin(), line.series.end());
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
