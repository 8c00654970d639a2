// The output formats: every front end takes the formats it offers, their names, their
// writers and the command-line options of their writers from one registry. The registry is
// filled before its first use and read-only from then on. A format is known by its key;
// each has an options value, from which its writers are made.
#pragma once

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zel {

class Outputter;

// Options as a command line gives them, in its order: the option's name (without "--") and
// its value (empty for a switch).
using GivenOptions = std::vector<std::pair<std::string, std::string>>;
// The values of the option `name` among `given`, in order.
std::vector<std::string> GivenValues(const GivenOptions& given, const std::string& name);

// A format's options value edited by one of its command-line options, from every value
// given, in order.
using OptionSetter = std::function<void(std::any& options, const std::vector<std::string>& values)>;

// One command-line option of a format's writer.
struct WriterOption {
  std::string name;       // without the leading "--": "skip-volumes"
  std::string valueName;  // the value as the help text names it ("N"); empty for a switch
  std::string help;       // what the option does, one paragraph, after the format's name
  // Given, the writer puts its files beside the input files instead of under the output root.
  bool besideInputs = false;
  // The problem with one value, checked as the option is read: a usage error's text, empty
  // when there is none. Unset: every value will do.
  std::function<std::string(const std::string& value)> checkValue = nullptr;
  // The problem with all the values given, checked once the dictionaries can be read.
  // Unset: none.
  std::function<std::string(const std::vector<std::string>& values)> checkValues = nullptr;
  // Sets the option in an options value of its format.
  OptionSetter apply = nullptr;
};

// `set` as a WriterOption::apply of the format whose options value is an `Options`.
template <class Options>
OptionSetter ForOptions(void (*set)(Options& options, const std::vector<std::string>& values)) {
  // A format's options are applied only to the options values of that format (see ApplyOptions).
  return [set](std::any& options, const std::vector<std::string>& values) {
    set(std::any_cast<Options&>(options), values);
  };
}

// One output format.
struct FormatEntry {
  std::string key;    // names it on the command line: "spm"
  std::string label;  // names it in the desktop's format choice: "SPM Analyze"
  std::string name;   // names it in running text: "MetaImage"
  // The options value a front end starts with; empty for a format without options.
  std::any defaults;
  // A new writer of the format, made from an options value of the format.
  std::function<std::unique_ptr<Outputter>(const std::any& options)> create;
  std::vector<WriterOption> options;

  // The option called `name`; nullptr when the format has none of that name.
  const WriterOption* FindOption(const std::string& name) const;
  // The first problem that the checkValues of the format's options find among `given`;
  // empty when there is none.
  std::string CheckOptions(const GivenOptions& given) const;
  // Sets the format's options among `given` in `options`, an options value of this format;
  // the values of an option given more than once go to it together, in order.
  void ApplyOptions(std::any& options, const GivenOptions& given) const;
};

// A format whose writer is a `Writer` made from an `Options` value, `Options{}` to start with.
template <class Writer, class Options>
FormatEntry WithOptions(std::string key, std::string label, std::string name, std::vector<WriterOption> options) {
  return {std::move(key), std::move(label), std::move(name), Options{},
          [](const std::any& value) -> std::unique_ptr<Outputter> {
            return std::make_unique<Writer>(std::any_cast<const Options&>(value));
          },
          std::move(options)};
}

class FormatRegistry {
 public:
  FormatRegistry() = default;
  FormatRegistry(const FormatRegistry&) = delete;
  FormatRegistry& operator=(const FormatRegistry&) = delete;

  // Adds `format` after the formats registered before. Throws std::logic_error once the
  // registry has been read, and for a key or a writer option name that a registered format
  // has already.
  void Register(FormatEntry format);
  // Whether any format is registered; asking does not end registration.
  bool HasFormats() const { return !formats.empty(); }

  // Every format, in the order registered: the order of the desktop's format choice.
  // Reading, this or any of the operations below, ends registration.
  const std::vector<FormatEntry>& Entries() const;
  // The format with `key`; nullptr when none has it.
  const FormatEntry* Find(const std::string& key) const;
  // The format with `key`, or the first registered (the one a front end starts with) when
  // none has it. Throws std::logic_error when nothing is registered.
  const FormatEntry& FindOrFirst(const std::string& key) const;
  // The key of the first format registered; empty when there is none.
  std::string FirstKey() const;
  // The label of the format with `key`, or "Unknown type".
  const char* Label(const std::string& key) const;

 private:
  std::vector<FormatEntry> formats;
  mutable std::atomic<bool> closed{false};
};

// The formats of this process: filled at start-up (RegisterBuiltInFormats, then whatever a
// test adds) and read by the converters, the desktop program and the command line.
FormatRegistry& OutputFormats();

}  // namespace zel
