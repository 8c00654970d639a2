// The GUI tests, with the built-in formats.
#include "GuiTestMain.h"
#include "output/BuiltInFormats.h"

int main(int argc, char** argv) {
  zel::RegisterBuiltInFormats();
  return guitest::RunGuiTests(argc, argv);
}
