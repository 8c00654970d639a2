/*
 * Registers the built-in output formats once, before any test runs.
 */
#include <gtest/gtest.h>

#include "output/BuiltInFormats.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  zel::RegisterBuiltInFormats();
  return RUN_ALL_TESTS();
}
