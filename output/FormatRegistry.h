// The output formats: every front end takes the formats it offers, their names, their
// writers and the command-line options of their writers from one registry. The registry is
// filled before its first use and read-only from then on.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zel {

class Converter;
class Outputter;

// A format's index: its place in the registry, and the position of its entry in the
// desktop's format choice.
using OutputFormat = int;
// The format a front end starts with.
constexpr OutputFormat kDefaultFormat = 0;

// Options as a command line gives them, in its order: the option's name (without "--") and
// its value (empty for a switch).
using GivenOptions = std::vector<std::pair<std::string, std::string>>;
// The values of the option `name` among `given`, in order.
std::vector<std::string> GivenValues(const GivenOptions& given, const std::string& name);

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
  // Sets the option in a writer that its format made, from every value given, in order.
  std::function<void(Outputter& writer, const std::vector<std::string>& values)> apply = nullptr;
};

// `set` as a WriterOption::apply of the format whose writers are `Writer`s.
template <class Writer>
std::function<void(Outputter&, const std::vector<std::string>&)> ForWriter(
    void (*set)(Writer& writer, const std::vector<std::string>& values)) {
  // A format's options are applied only to the writers of that format (see ApplyOptions).
  return [set](Outputter& writer, const std::vector<std::string>& values) { set(static_cast<Writer&>(writer), values); };
}

// One output format.
struct FormatEntry {
  std::string key;    // names it on the command line: "spm"
  std::string label;  // names it in the desktop's format choice: "SPM Analyze"
  std::string name;   // names it in running text: "MetaImage"
  // A new writer of the format, owned by the caller.
  std::function<Outputter*(Converter* converter)> create;
  std::vector<WriterOption> options;

  // The option called `name`; nullptr when the format has none of that name.
  const WriterOption* FindOption(const std::string& name) const;
  // The first problem that the checkValues of the format's options find among `given`;
  // empty when there is none.
  std::string CheckOptions(const GivenOptions& given) const;
  // Sets the format's options among `given` in `writer`, which this format made; the
  // values of an option given more than once go to it together, in order.
  void ApplyOptions(Outputter& writer, const GivenOptions& given) const;
};

class FormatRegistry {
 public:
  FormatRegistry() = default;
  FormatRegistry(const FormatRegistry&) = delete;
  FormatRegistry& operator=(const FormatRegistry&) = delete;

  // Adds `format` after the formats registered before and returns its index. Throws
  // std::logic_error once the registry has been read, and for a key or a writer option name
  // that a registered format has already.
  OutputFormat Register(FormatEntry format);

  // Every format, by index. Reading, this or any of the operations below, ends registration.
  const std::vector<FormatEntry>& Entries() const;
  // The format at `index`; nullptr for an index of none.
  const FormatEntry* Entry(OutputFormat index) const;
  // The index of the format with `key`; -1 when none has it.
  OutputFormat IndexOf(const std::string& key) const;
  // A new writer of the format at `index`, owned by the caller; an index of no format gives
  // the writer of kDefaultFormat. Throws std::logic_error when nothing is registered.
  Outputter* Create(OutputFormat index, Converter* converter) const;
  // The label of the format at `index`, or "Unknown type".
  const char* Label(OutputFormat index) const;

 private:
  std::vector<FormatEntry> formats;
  mutable std::atomic<bool> closed{false};
};

// The formats of this process: filled at start-up (RegisterBuiltInFormats, then whatever a
// test adds) and read by the converters, the desktop program and the command line.
FormatRegistry& OutputFormats();

// OutputFormats().Create: the writer of `format`, owned by the caller.
Outputter* CreateOutputter(OutputFormat format, Converter* converter);
// OutputFormats().Label: "SPM Analyze", "Meta Image", "BrainVoyager", ..., or "Unknown type".
const char* GetFormatName(OutputFormat format);

}  // namespace zel
