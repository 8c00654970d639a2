/*
 * Turns what the user typed into settings and lookups on the converter. FindSeries maps a typed
 * UID to the key the converter holds, and both MissingSeries and ChooseSeries go through it.
 * MissingSeries must have returned nothing before ChooseSeries runs, because ChooseSeries uses the
 * key without testing it for empty.
 */
#include "cli/SeriesChoice.h"

#include "cli/CommandLine.h"
#include "output/FormatRegistry.h"
#include "output/OutputDirectory.h"
#include "convert/Converter.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace zel {

void CheckWriterOptions(const CommandLine& line) {
  std::string problem = OutputFormats().Find(line.format)->CheckOptions(line.writerOptions);
  if (!problem.empty()) throw UsageError(problem);
}

void ApplyWriterOptions(Converter& converter, const CommandLine& line) {
  // Works on a copy and hands it back whole: SetFormatOptions is what builds a new writer from the
  // options.
  std::any options = converter.GetFormatOptions();
  OutputFormats().Find(line.format)->ApplyOptions(options, line.writerOptions);
  converter.SetFormatOptions(std::move(options));
}

// Without a NUL, find gives npos and substr returns the whole UID.
std::string PrintedUid(const std::string& uid) { return uid.substr(0, uid.find('\0')); }

std::string FindSeries(Converter& converter, const std::string& uid) {
  // An exact match wins; otherwise a typed 1.2.3 finds a key stored as 1.2.3 plus a NUL.
  if (converter.HasSeries(uid)) return uid;
  for (const std::string& known : converter.GetSeriesList()) {
    if (PrintedUid(known) == uid) return known;
  }
  return "";
}

std::vector<std::string> MissingSeries(Converter& converter, const CommandLine& line) {
  std::vector<std::string> named = line.series;
  for (const auto& rename : line.names) named.push_back(rename.first);
  if (line.task == CommandLine::Task::Info) named.push_back(line.infoUid);
  std::vector<std::string> missing;
  std::set<std::string> said;
  for (const std::string& uid : named) {
    if (FindSeries(converter, uid).empty() && said.insert(uid).second) missing.push_back("no series " + uid);
  }
  return missing;
}

std::vector<std::string> ChooseSeries(Converter& converter, const CommandLine& line) {
  std::set<std::string> wanted;
  for (const std::string& uid : line.series) wanted.insert(FindSeries(converter, uid));
  // Renamed series are not added to `wanted`, so --name alone still leaves every series chosen.
  for (const auto& [uid, name] : line.names) converter.SetOutputName(FindSeries(converter, uid), name);
  std::vector<std::string> uids = converter.GetSeriesList();
  if (wanted.empty()) return uids;
  // remove_if keeps the order of the remaining UIDs.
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
    jobs[uid] = MakeOutputPath(root, converter.GetOutputFolder(uid), separateDirectories);
  }
  return jobs;
}

}  // namespace zel
