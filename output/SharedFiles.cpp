/*
 * Finds output paths claimed by two series of a run. Jobs are visited in ascending UID order, and
 * the paths of a series are checked against those claimed so far before its own are added, so the
 * smaller UID keeps a contested file.
 */
#include "output/SharedFiles.h"

namespace zel {
namespace {

std::string WithoutRepeatedSlashes(const std::string& path) {
  std::string single;
  for (char c : path) {
    if (c != '/' || single.empty() || single.back() != '/') single += c;
  }
  return single;
}

}  // namespace

std::map<std::string, Problem> FindSharedFiles(const std::map<std::string, std::string>& jobs,
                                               const std::map<std::string, OutputPlan>& plans) {
  std::map<std::string, std::string> writers;  // path -> the series that writes it
  std::map<std::string, Problem> refused;
  for (const auto& [uid, directory] : jobs) {
    const auto plan = plans.find(uid);
    if (plan == plans.end()) continue;
    const std::string folder = WithoutRepeatedSlashes(directory);
    // A refused series writes none of its files, which stay free for the later ones.
    std::map<std::string, std::string> own;
    for (const OutputFile& file : plan->second.files) {
      const std::string path = folder + file.GetFileName();
      const auto writer = writers.find(path);
      if (writer != writers.end()) {
        // The UID is cut at its first NUL; without one, find gives npos and substr keeps it whole.
        const std::string other = writer->second.substr(0, writer->second.find('\0'));
        refused.emplace(uid, Problem{Problem::Kind::Refusal, uid, path + ": also written by series " + other});
        break;
      }
      // A path listed twice by one series is no clash: only writers is searched.
      own.emplace(path, uid);
    }
    if (!refused.count(uid)) writers.insert(own.begin(), own.end());
  }
  return refused;
}

}  // namespace zel
