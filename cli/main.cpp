// tessary-convert with the built-in formats.
#include "cli/TessaryConvert.h"
#include "output/BuiltInFormats.h"

int main(int argc, char** argv) {
  zel::RegisterBuiltInFormats();
  return zel::RunTessaryConvert(argc, argv);
}
