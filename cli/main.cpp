// tessary-convert with the built-in formats.
#include <malloc.h>

#include "cli/TessaryConvert.h"
#include "output/BuiltInFormats.h"

int main(int argc, char** argv) {
  // One run, then the process ends: memory that one series frees is kept for the next
  // rather than handed back to the system and faulted in afresh, page by page, for every
  // slice, buffer and volume that follows. Blocks up to 32 MiB (the most mallopt takes)
  // come from the heap, and the heap gives memory back once 256 MiB lie free at its top.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  zel::RegisterBuiltInFormats();
  return zel::RunTessaryConvert(argc, argv);
}
