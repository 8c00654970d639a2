// What independent readers report for the real files in ../shared/fixtures (facts.json):
// one record per file, each a map of field name to text (arrays as their child texts).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct FileFacts {
  std::filesystem::path path;
  std::map<std::string, std::string> fields;               // scalars; null becomes ""
  std::map<std::string, std::vector<std::string>> lists;   // arrays
  std::map<std::string, std::vector<std::vector<double>>> tables;  // arrays of number arrays
  bool Has(const std::string& name) const { return fields.count(name) || lists.count(name) || tables.count(name); }
  std::string Field(const std::string& name) const {
    auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
  }
};

// The records of one fixture folder; empty when the fixtures or the folder are absent.
std::vector<FileFacts> LoadFacts(const std::string& folder);

}  // namespace testsupport
