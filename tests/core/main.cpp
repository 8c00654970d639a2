/*
 * Starts wxWidgets and registers the built-in formats before the tests run.
 */
#include <gtest/gtest.h>
#include <wx/init.h>

#include "output/BuiltInFormats.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  wxInitializer initializer;
  if (!initializer.IsOk()) return 1;
  zel::RegisterBuiltInFormats();
  return RUN_ALL_TESTS();
}
