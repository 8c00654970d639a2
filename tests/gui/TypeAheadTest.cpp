// Characters typed in quick succession make one prefix; a pause starts a new one.
#include <gtest/gtest.h>

#include "gui/TypeAhead.h"

namespace {

TEST(TypeAheadTest, APauseLongerThanASecondStartsANewPrefix) {
  const struct {
    char typed;
    long millis;
    const char* prefix;
  } steps[] = {
      {'r', 5000, "r"},  {'e', 5300, "re"},  {'p', 6300, "rep"},  // exactly the pause: still one prefix
      {'s', 7301, "s"},  {'l', 7400, "sl"},  {'a', 20000, "a"},
  };
  zel::TypeAhead typeAhead;
  for (const auto& step : steps)
    EXPECT_EQ(typeAhead.Type(step.typed, step.millis), step.prefix) << step.typed << " at " << step.millis;
}

TEST(TypeAheadTest, TheFirstCharacterStartsAPrefixWhateverTheClock) {
  zel::TypeAhead typeAhead;
  EXPECT_EQ(typeAhead.Type('x', 0), "x");
  EXPECT_EQ(typeAhead.Type('y', 10), "xy");
}

}  // namespace
