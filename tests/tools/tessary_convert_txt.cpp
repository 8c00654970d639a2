// tessary-convert with one format more than the program has: the tests' plain-text format
// ("txt", tests/support/PlainTextFormat.h), registered after the built-in ones. The
// command-line tests run it to see the format in --help, -f and --list.
#include "cli/TessaryConvert.h"
#include "output/BuiltInFormats.h"
#include "support/PlainTextFormat.h"

int main(int argc, char** argv) {
  zel::RegisterBuiltInFormats();
  zel::OutputFormats().Register(testsupport::PlainTextFormat());
  return zel::RunTessaryConvert(argc, argv);
}
