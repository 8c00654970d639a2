/*
 * Loads one folder's records from facts.json and sorts each field by its JSON shape into text,
 * list or number table. Absent fixtures or an absent folder give no records, while malformed JSON
 * throws.
 */
#include "Facts.h"

// The JSON parser includes boost/bind.hpp, which otherwise announces its deprecated global
// placeholders in every build.
#define BOOST_BIND_GLOBAL_PLACEHOLDERS
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "TempDir.h"

namespace testsupport {

std::vector<FileFacts> LoadFacts(const std::string& folder) {
  std::vector<FileFacts> facts;
  std::filesystem::path fixtures = FixturesDir();
  if (fixtures.empty() || !std::filesystem::exists(fixtures / "facts.json")) return facts;
  boost::property_tree::ptree root;
  boost::property_tree::read_json((fixtures / "facts.json").string(), root);
  auto records = root.get_child_optional(folder);
  if (!records) return facts;
  for (const auto& record : *records) {
    FileFacts file;
    for (const auto& field : record.second) {
      // The property tree holds every scalar as text and array items as children, so no children
      // means a scalar. An empty array also lands here, as empty text.
      if (field.second.empty()) {
        std::string value = field.second.data();
        file.fields[field.first] = value == "null" ? std::string() : value;
      } else if (!field.second.front().second.empty()) {
        // The first child decides the shape: [[1, 2], [3, 4]] becomes two rows of two numbers. An
        // item that is not a number makes std::stod throw.
        std::vector<std::vector<double>>& table = file.tables[field.first];
        for (const auto& row : field.second) {
          table.emplace_back();
          for (const auto& item : row.second) table.back().push_back(std::stod(item.second.data()));
        }
      } else {
        std::vector<std::string>& list = file.lists[field.first];
        for (const auto& item : field.second) list.push_back(item.second.data());
      }
    }
    file.path = fixtures / folder / file.Field("file");
    facts.push_back(file);
  }
  return facts;
}

}  // namespace testsupport
