/*
 * Keeps the formats in a vector that grows only until it is first read. Entries sets `closed` and
 * every other lookup goes through it, so Register throws from then on and the pointers and
 * references handed out stay valid. Given options are matched to a format's options by name, then
 * checked or applied with all their values together.
 */
#include "output/FormatRegistry.h"

#include <stdexcept>

namespace zel {

std::vector<std::string> GivenValues(const GivenOptions& given, const std::string& name) {
  std::vector<std::string> values;
  for (const auto& [optionName, value] : given) {
    if (optionName == name) values.push_back(value);
  }
  return values;
}

const WriterOption* FormatEntry::FindOption(const std::string& optionName) const {
  for (const WriterOption& option : options) {
    if (option.name == optionName) return &option;
  }
  return nullptr;
}

std::string FormatEntry::CheckOptions(const GivenOptions& given) const {
  // The format's own order decides which problem is found first, not the order given. Names the
  // format doesn't have are passed over.
  for (const WriterOption& option : options) {
    const std::vector<std::string> values = GivenValues(given, option.name);
    std::string problem = values.empty() || !option.checkValues ? std::string() : option.checkValues(values);
    if (!problem.empty()) return problem;
  }
  return std::string();
}

void FormatEntry::ApplyOptions(std::any& value, const GivenOptions& given) const {
  for (const WriterOption& option : options) {
    const std::vector<std::string> values = GivenValues(given, option.name);
    // Called once per option: `--field A --field B` arrives as one call with {"A", "B"}.
    if (!values.empty()) option.apply(value, values);
  }
}

void FormatRegistry::Register(FormatEntry format) {
  if (closed) throw std::logic_error("output format '" + format.key + "' registered after the formats were read");
  for (const FormatEntry& known : formats) {
    if (known.key == format.key) throw std::logic_error("output format '" + format.key + "' registered twice");
  }
  // The command line finds an option by its name alone.
  for (size_t i = 0; i < format.options.size(); ++i) {
    const std::string& optionName = format.options[i].name;
    // FindOption returns the first match, so a different address means an earlier option of this
    // same format has the name.
    bool taken = format.FindOption(optionName) != &format.options[i];
    for (const FormatEntry& known : formats) taken = taken || known.FindOption(optionName);
    if (taken) throw std::logic_error("option --" + optionName + " of output format '" + format.key + "' named twice");
  }
  formats.push_back(std::move(format));
}

const std::vector<FormatEntry>& FormatRegistry::Entries() const {
  // Set even when the registry is still empty: a lookup made too early makes the next Register
  // throw.
  closed = true;
  return formats;
}

const FormatEntry* FormatRegistry::Find(const std::string& key) const {
  for (const FormatEntry& format : Entries()) {
    if (format.key == key) return &format;
  }
  return nullptr;
}

const FormatEntry& FormatRegistry::FindOrFirst(const std::string& key) const {
  const FormatEntry* format = Find(key);
  if (format) return *format;
  // front() of an empty vector is undefined, hence the check before it.
  if (Entries().empty()) throw std::logic_error("no output format is registered");
  return Entries().front();
}

std::string FormatRegistry::FirstKey() const { return Entries().empty() ? std::string() : Entries().front().key; }

const char* FormatRegistry::Label(const std::string& key) const {
  const FormatEntry* format = Find(key);
  return format ? format->label.c_str() : "Unknown type";
}

FormatRegistry& OutputFormats() {
  // Built on the first call, so code that runs during static initialization can use it too.
  static FormatRegistry registry;
  return registry;
}

}  // namespace zel
