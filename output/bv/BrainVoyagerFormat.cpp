// BrainVoyager in the registry: the writer's skipped volumes and .v16 file on the command line.
#include <climits>
#include <cstdlib>

#include "output/BuiltInFormats.h"
#include "output/bv/BvOptions.h"
#include "output/bv/BvOutputter.h"

namespace zel {
namespace {

// A whole number of 0 or more that fits an int; false for any other text.
bool ReadCount(const std::string& text, int& count) {
  char* end = nullptr;
  long value = text.empty() ? -1 : std::strtol(text.c_str(), &end, 10);
  if (value < 0 || value > INT_MAX || *end != '\0') return false;
  count = static_cast<int>(value);
  return true;
}

WriterOption SkipVolumes() {
  WriterOption option{"skip-volumes", "N", "leave out the first N volumes of a functional series"};
  option.checkValue = [](const std::string& value) {
    int count = 0;
    return ReadCount(value, count) ? std::string()
                                   : "--skip-volumes needs a whole number of 0 or more, not '" + value + "'";
  };
  option.apply = ForOptions<BvOptions>([](BvOptions& options, const std::vector<std::string>& values) {
    ReadCount(values.back(), options.skipVolumes);
  });
  return option;
}

WriterOption SaveV16() {
  WriterOption option{"v16", "", "also write the .v16 file of an anatomical series"};
  option.apply = ForOptions<BvOptions>([](BvOptions& options, const std::vector<std::string>&) {
    options.saveV16 = true;
  });
  return option;
}

}  // namespace

FormatEntry BrainVoyagerFormat() {
  return WithOptions<BvOutputter, BvOptions>("bv", "BrainVoyager", "BrainVoyager", {SkipVolumes(), SaveV16()});
}

}  // namespace zel
