/*
 * Checks the text form of an FMR header and the values it derives from its fields. One helper
 * builds a header whose fixed fields stay the same while the repetition time, slice count and
 * slice thickness vary. The whole text is compared once; the other tests probe one derived value
 * at a time, through a getter or by searching the text for a line. No state is shared, so the
 * tests can run in any order.
 */
#include "output/bv/FmrHeader.h"

#include <gtest/gtest.h>

namespace {

// The three parameters are the inputs that the derived lines depend on: tr and slices give the
// inter-slice time, slices alone the layout, and thickness the gap.
zel::FmrHeader Functional(int tr, int slices, float thickness) {
  zel::FmrHeader header;
  header.nrOfVolumes = 118;
  header.nrOfSlices = slices;
  header.nrOfSkippedVolumes = 2;
  header.prefix = "DOE^JOHN_4711_12_";
  header.tr = tr;
  header.resolutionX = 64;
  header.resolutionY = 64;
  header.inplaneResolutionX = 3.4375f;
  header.inplaneResolutionY = 3.4375f;
  header.sliceThickness = thickness;
  // The gap is this depth less the slice thickness, so a thickness of 3.5 gives 0.5. Changing the
  // depth shifts the gaps expected below.
  header.voxelDepth = 4.0f;
  return header;
}

TEST(FmrHeader, TextLineByLine) {
  // Values start at column 27 and lines end in CRLF, the last one included. With these inputs 3000
  // / 30 gives 100 between slices, and 30 slices need a 6 x 6 layout because 5 x 5 holds 25.
  EXPECT_EQ(Functional(3000, 30, 3.5f).Format(),
            "FileVersion:              2\r\n"
            "NrOfVolumes:              118\r\n"
            "NrOfSlices:               30\r\n"
            "NrOfSkippedVolumes:       2\r\n"
            "Prefix:                   DOE^JOHN_4711_12_\r\n"
            "TR:                       3000\r\n"
            "InterSliceTime:           100\r\n"
            "TimeResolutionVerified:   1\r\n"
            "ResolutionX:              64\r\n"
            "ResolutionY:              64\r\n"
            "LoadAMRFile:              <none>\r\n"
            "ShowAMRFile:              1\r\n"
            "ImageIndex:               0\r\n"
            "LayoutNColumns:           6\r\n"
            "LayoutNRows:              6\r\n"
            "LayoutZoomLevel:          1\r\n"
            "SegmentSize:              10\r\n"
            "SegmentOffset:            0\r\n"
            "ProtocolVersion:          2\r\n"
            "ProtocolFile:             <none>\r\n"
            "InplaneResolutionX:       3.437500\r\n"
            "InplaneResolutionY:       3.437500\r\n"
            "SliceThickness:           3.500000\r\n"
            "SliceGap:                 0.500000\r\n"
            "VoxelResolutionVerified:  1\r\n");
}

TEST(FmrHeader, LayoutIsTheSmallestSquareGridThatHoldsEverySlice) {
  // The side is the square root of the slice count rounded up. The last two rows guard the upper
  // end: 46340 squared is 2147395600, while 46341 squared exceeds the largest 32-bit int, so a
  // search that squares in int would overflow there.
  const struct {
    int slices;
    int side;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {4, 2}, {5, 3}, {30, 6}, {36, 6}, {37, 7}, {2147395600, 46340},
               {2147395601, 46341}};
  for (const auto& c : cases) {
    zel::FmrHeader header;
    header.nrOfSlices = c.slices;
    EXPECT_EQ(header.GetLayoutSize(), c.side) << c.slices << " slices";
  }
}

TEST(FmrHeader, InterSliceTimeIsTrOverSlicesAndZeroWithoutSlices) {
  EXPECT_EQ(Functional(3000, 30, 3.5f).GetInterSliceTime(), 100);
  // 2000 / 36 is 55.56, which is cut to 55 and not rounded to 56.
  EXPECT_EQ(Functional(2000, 36, 3.5f).GetInterSliceTime(), 55);
  // Without slices there is nothing to divide by, so the result is 0, in the getter and in the
  // text alike.
  EXPECT_EQ(Functional(2000, 0, 3.5f).GetInterSliceTime(), 0);
  EXPECT_NE(Functional(2000, 0, 3.5f).Format().find("InterSliceTime:           0\r\n"), std::string::npos);
}

TEST(FmrHeader, SliceGapIsNeverNegative) {
  // 4.0 - 4.5 would be -0.5; the gap is held at zero.
  EXPECT_NE(Functional(3000, 30, 4.5f).Format().find("SliceGap:                 0.000000\r\n"),
            std::string::npos);
  EXPECT_FLOAT_EQ(Functional(3000, 30, 4.0f).GetSliceGap(), 0.0f);
  EXPECT_FLOAT_EQ(Functional(3000, 30, 0.0f).GetSliceGap(), 4.0f);
}

TEST(FmrHeader, OnlyTheFourResolutionsAreFixedPoint) {
  zel::FmrHeader header = Functional(3000, 30, 3.5f);
  // 0.9375 and 2.0 are exact in binary, so the six decimals carry no rounding noise.
  header.inplaneResolutionX = 0.9375f;
  header.inplaneResolutionY = 2.0f;
  const std::string text = header.Format();
  EXPECT_NE(text.find("InplaneResolutionX:       0.937500\r\n"), std::string::npos);
  EXPECT_NE(text.find("InplaneResolutionY:       2.000000\r\n"), std::string::npos);
  EXPECT_NE(text.find("VoxelResolutionVerified:  1\r\n"), std::string::npos);
}

}  // namespace
