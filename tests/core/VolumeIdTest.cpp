// The order of volume keys decides the order in which every writer numbers volumes.
#include <gtest/gtest.h>

#include "series/VolumeId.h"

namespace {

using zel::VolumeId;

// Takes the fields in the order in which they are compared, so that each row below reads from the
// strongest field to the weakest.
VolumeId Id(const std::string& uid, int temporal, int acquisition, int echo, const std::string& sequence,
            float trigger, bool derived) {
  VolumeId id;
  id.seriesUid = uid;
  id.temporalPositionId = temporal;
  id.acquisitionNumber = acquisition;
  id.echoNumber = echo;
  id.sequenceName = sequence;
  id.triggerTime = trigger;
  id.isDerived = derived;
  return id;
}

TEST(VolumeId, FieldsDecideInTheirOrder) {
  // Each row: a < b, and the field that tells them apart outranks every later one.
  struct Case {
    const char* what;
    VolumeId a;
    VolumeId b;
  } cases[] = {
      {"series UID, byte-wise", Id("1.10", 9, 9, 9, "z", 9, true), Id("1.9", 0, 0, 0, "", 0, false)},
      {"temporal position", Id("1", 1, 9, 9, "z", 9, true), Id("1", 2, 0, 0, "", 0, false)},
      {"acquisition", Id("1", 0, 1, 9, "z", 9, true), Id("1", 0, 2, 0, "", 0, false)},
      {"echo", Id("1", 0, 1, 1, "z", 9, true), Id("1", 0, 1, 2, "", 0, false)},
      {"sequence name, byte-wise", Id("1", 0, 1, 1, "B", 9, true), Id("1", 0, 1, 1, "a", 0, false)},
      {"trigger time", Id("1", 0, 1, 1, "a", 0.5f, true), Id("1", 0, 1, 1, "a", 1.5f, false)},
      {"original before derived", Id("1", 0, 1, 1, "a", 1, false), Id("1", 0, 1, 1, "a", 1, true)},
  };
  for (const Case& c : cases) {
    // Both directions are checked, since an ordering that called each smaller than the other would
    // break sorted containers.
    EXPECT_TRUE(c.a < c.b) << c.what;
    EXPECT_FALSE(c.b < c.a) << c.what;
    EXPECT_NE(c.a, c.b) << c.what;
  }
}

TEST(VolumeId, EqualWhenAllSevenFieldsAre) {
  VolumeId a = Id("1", 3, 4, 2, "epi", 120, false);
  VolumeId b = a;
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a < b || b < a);
  // A change in one field alone is enough to end equality.
  b.triggerTime = 121;
  EXPECT_NE(a, b);
}

}  // namespace
