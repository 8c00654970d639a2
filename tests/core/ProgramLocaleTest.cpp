// Whatever the user's environment says, the programs handle text as UTF-8 and write
// numbers with a decimal point.
#include <gtest/gtest.h>
#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "convert/ProgramLocale.h"

namespace {

class ProgramLocaleTest : public testing::TestWithParam<const char*> {
 protected:
  void TearDown() override {
    unsetenv("LC_ALL");
    std::setlocale(LC_ALL, "C");
  }
};

TEST_P(ProgramLocaleTest, TextIsUtf8AndNumbersUseAPoint) {
  setenv("LC_ALL", GetParam(), 1);
  zel::UseProgramLocale();
  EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  char text[16];
  std::snprintf(text, sizeof text, "%.7g", 0.9375);
  EXPECT_STREQ(text, "0.9375");
}

INSTANTIATE_TEST_SUITE_P(Environments, ProgramLocaleTest, testing::Values("C", "POSIX", "C.UTF-8"));

}  // namespace
