// tessary-benchdata [--quick] DIR [SET...]: writes the benchmark sets into DIR/anatomical,
// DIR/mosaic, DIR/slices and DIR/multiframe, or only the sets named (--quick: the same
// shapes with a few files each).
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <string>

#include "BenchSeries.h"

int main(int argc, char** argv) {
  const std::map<std::string, void (*)(const std::string&, const bench::SetSizes&)> sets = {
      {"anatomical", bench::WriteAnatomical},
      {"mosaic", bench::WriteMosaicRun},
      {"slices", bench::WriteSmallSlices},
      {"multiframe", bench::WriteMultiFrame}};
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int first = quick ? 2 : 1;
  bool known = argc > first;
  for (int i = first + 1; i < argc; ++i) known = known && sets.count(argv[i]) != 0;
  if (!known) {
    std::fprintf(stderr, "usage: tessary-benchdata [--quick] DIR [anatomical|mosaic|slices|multiframe...]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[first];
  const bench::SetSizes sizes = quick ? bench::QuickSizes() : bench::SetSizes();
  try {
    for (const char* name : {"anatomical", "mosaic", "slices", "multiframe"}) {
      bool wanted = argc == first + 1;
      for (int i = first + 1; i < argc; ++i) wanted = wanted || std::strcmp(argv[i], name) == 0;
      if (wanted) sets.at(name)((dir / name).string(), sizes);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tessary-benchdata: %s\n", e.what());
    return 1;
  }
  return 0;
}
