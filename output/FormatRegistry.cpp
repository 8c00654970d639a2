/*
 * Keeps the formats in a vector whose positions serve as their indices, so the order of
 * registration decides which format is the default. Registration comes first; every lookup goes
 * through Entries, which closes the registry. Options are matched to a writer by name, with their
 * values gathered from the command line in order.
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
  for (const WriterOption& option : options) {
    const std::vector<std::string> values = GivenValues(given, option.name);
    // An option that was not given, or has no check, counts as having no problem.
    std::string problem = values.empty() || !option.checkValues ? std::string() : option.checkValues(values);
    if (!problem.empty()) return problem;
  }
  return std::string();
}

void FormatEntry::ApplyOptions(Outputter& writer, const GivenOptions& given) const {
  for (const WriterOption& option : options) {
    const std::vector<std::string> values = GivenValues(given, option.name);
    // A given option must have its apply set, since calling an empty std::function throws.
    if (!values.empty()) option.apply(writer, values);
  }
}

OutputFormat FormatRegistry::Register(FormatEntry format) {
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
  return static_cast<OutputFormat>(formats.size() - 1);
}

const std::vector<FormatEntry>& FormatRegistry::Entries() const {
  // Closing on the first read keeps the returned reference and pointers to entries valid: a later
  // push_back could move the vector's elements.
  closed = true;
  return formats;
}

const FormatEntry* FormatRegistry::Entry(OutputFormat index) const {
  const std::vector<FormatEntry>& all = Entries();
  return index >= 0 && index < static_cast<OutputFormat>(all.size()) ? &all[index] : nullptr;
}

OutputFormat FormatRegistry::IndexOf(const std::string& key) const {
  const std::vector<FormatEntry>& all = Entries();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].key == key) return static_cast<OutputFormat>(i);
  }
  return -1;
}

Outputter* FormatRegistry::Create(OutputFormat index, Converter* converter) const {
  const FormatEntry* format = Entry(index);
  // Both a negative index and one past the end arrive here as null and fall back to the default.
  if (!format) format = Entry(kDefaultFormat);
  if (!format) throw std::logic_error("no output format is registered");
  return format->create(converter);
}

const char* FormatRegistry::Label(OutputFormat index) const {
  const FormatEntry* format = Entry(index);
  // The text belongs to the registry's entry, so callers must not free it.
  return format ? format->label.c_str() : "Unknown type";
}

FormatRegistry& OutputFormats() {
  // Built on the first call, so it is ready even for code that registers during static
  // initialisation.
  static FormatRegistry registry;
  return registry;
}

Outputter* CreateOutputter(OutputFormat format, Converter* converter) {
  return OutputFormats().Create(format, converter);
}

const char* GetFormatName(OutputFormat format) { return OutputFormats().Label(format); }

}  // namespace zel
