/*
 * Checks the text that a MetaImageHeader formats and the table that gives an element type its name
 * and byte size. The formatting tests set some fields, call Format() and look at the text, CR LF
 * line ends included; the fields they leave alone show their defaults, such as HeaderSize -1.
 */
#include "output/meta/MetaImageHeader.h"

#include <gtest/gtest.h>

namespace {

TEST(MetaImageHeader, FullConversionExample) {
  zel::MetaImageHeader header;
  header.dimSize[0] = 64;
  header.dimSize[1] = 64;
  header.dimSize[2] = 30;
  header.elementType = zel::MET_USHORT;
  header.elementSpacing[0] = 3.4375f;
  header.elementSpacing[1] = 3.4375f;
  header.elementSpacing[2] = 4.0f;
  header.elementDataFile = "S_1.raw";
  EXPECT_EQ(header.Format(),
            "NDims = 3\r\n"
            "DimSize = 64 64 30\r\n"
            "ElementSpacing = 3.4375 3.4375 4\r\n"
            "Position = 0 0 0\r\n"
            "ElementByteOrderMSB = 0\r\n"
            "ElementType = MET_USHORT\r\n"
            "HeaderSize = -1\r\n"
            "ElementDataFile = S_1.raw\r\n");
}

// extraLines go out as given, trailing space included, between HeaderSize and ElementDataFile.
// dataFiles follow that last key, one per line in stored order, so im2 stays ahead of im1.
TEST(MetaImageHeader, ExtraLinesBeforeTheDataFileAndListedFilesAfterIt) {
  zel::MetaImageHeader header;
  header.elementType = zel::MET_CHAR;
  header.elementByteOrderMSB = true;
  header.headerSize = 1234;
  header.elementSpacing[2] = 3.3f;
  header.extraLines = {"REPETITION_TIME = 3000", "SLICE_THICKNESS = "};
  header.elementDataFile = "LIST";
  header.dataFiles = {"im2", "im1"};
  EXPECT_EQ(header.Format(),
            "NDims = 3\r\n"
            "DimSize = 0 0 0\r\n"
            "ElementSpacing = 0 0 3.3\r\n"
            "Position = 0 0 0\r\n"
            "ElementByteOrderMSB = 1\r\n"
            "ElementType = MET_CHAR\r\n"
            "HeaderSize = 1234\r\n"
            "REPETITION_TIME = 3000\r\n"
            "SLICE_THICKNESS = \r\n"
            "ElementDataFile = LIST\r\n"
            "im2\r\n"
            "im1\r\n");
}

TEST(MetaImageHeader, FloatsHaveSixSignificantDigits) {
  zel::MetaImageHeader header;
  header.elementSpacing[0] = 0.9375f;
  header.elementSpacing[1] = 1234567.0f;
  header.elementSpacing[2] = 0.00001f;
  // 1234567 has seven digits and is rounded to 1.23457e+06; 0.00001 is small enough to switch to
  // exponent form, 1e-05.
  EXPECT_NE(header.Format().find("ElementSpacing = 0.9375 1.23457e+06 1e-05\r\n"), std::string::npos);
}

// Numbers outside the table, here 23 and -1, answer MET_NONE with size 0. An array or matrix type
// has the size of one element: 16 gives 2 and 21 gives 4.
TEST(MetaImageHeader, TypeTableFollowsTheMetaIoNumbering) {
  const struct {
    int type;
    const char* name;
    int bytes;
  } cases[] = {{0, "MET_NONE", 0},          {2, "MET_CHAR", 1},          {3, "MET_UCHAR", 1},
               {4, "MET_SHORT", 2},         {5, "MET_USHORT", 2},        {11, "MET_DOUBLE", 8},
               {16, "MET_USHORT_ARRAY", 2}, {20, "MET_DOUBLE_ARRAY", 8}, {21, "MET_FLOAT_MATRIX", 4},
               {22, "MET_OTHER", 0},        {23, "MET_NONE", 0},         {-1, "MET_NONE", 0}};
  for (const auto& c : cases) {
    EXPECT_STREQ(zel::GetMetaTypeName(c.type), c.name) << c.type;
    EXPECT_EQ(zel::GetMetaTypeSize(c.type), c.bytes) << c.type;
  }
}

}  // namespace
