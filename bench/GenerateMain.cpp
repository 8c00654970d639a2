// tessary-benchdata [--quick] DIR: writes the four benchmark sets into DIR/anatomical,
// DIR/mosaic, DIR/slices and DIR/multiframe (--quick: the same shapes with a few files each).
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "BenchSeries.h"

int main(int argc, char** argv) {
  bool quick = argc == 3 && std::strcmp(argv[1], "--quick") == 0;
  if (argc != 2 && !quick) {
    std::fprintf(stderr, "usage: tessary-benchdata [--quick] DIR\n");
    return 2;
  }
  std::filesystem::path dir = argv[argc - 1];
  bench::SetSizes sizes = quick ? bench::QuickSizes() : bench::SetSizes();
  try {
    bench::WriteAnatomical((dir / "anatomical").string(), sizes);
    bench::WriteMosaicRun((dir / "mosaic").string(), sizes);
    bench::WriteSmallSlices((dir / "slices").string(), sizes);
    bench::WriteMultiFrame((dir / "multiframe").string(), sizes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tessary-benchdata: %s\n", e.what());
    return 1;
  }
  return 0;
}
