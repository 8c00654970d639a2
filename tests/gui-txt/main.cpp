// The GUI tests of a format the program does not have: the tests' plain-text format,
// registered after the built-in ones.
#include "GuiTestMain.h"
#include "PlainTextFormat.h"
#include "output/BuiltInFormats.h"

int main(int argc, char** argv) {
  zel::RegisterBuiltInFormats();
  zel::OutputFormats().Register(testsupport::PlainTextFormat());
  return guitest::RunGuiTests(argc, argv);
}
