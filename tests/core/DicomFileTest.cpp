// The reader's checks, its search and sequence walk, the pixel data and the element list,
// on files built by the test-side writer.
#include <gtest/gtest.h>

#include "dicom/DicomFile.h"
#include "support/Entries.h"
#include "support/DicomWriter.h"
#include "support/TempDir.h"

namespace {

using testdicom::DataSet;
using testdicom::FileOptions;
using testdicom::Syntax;
using zel::DicomElement;
using zel::DicomFile;
using zel::DicomTag;

// Tests that loop over this array run their checks once per entry, while big endian and deflated
// files are built only in TransferSyntaxes.
const Syntax kBothSyntaxes[] = {Syntax::ImplicitLittle, Syntax::ExplicitLittle};

// Labels failure messages. Whatever is not ImplicitLittle is called "explicit", ExplicitBig
// included.
std::string SyntaxName(Syntax syntax) { return syntax == Syntax::ImplicitLittle ? "implicit" : "explicit"; }

// GoogleTest constructs a new fixture for each TEST_F, so the directory and the file counter start
// afresh in each test. Both functions that write draw on the same counter, which keeps the names
// within a test distinct.
class DicomFileTest : public ::testing::Test {
 protected:
  std::string Write(const DataSet& data, const FileOptions& options = {}) {
    std::string path = dir.File("file" + std::to_string(count++) + ".dcm");
    testdicom::WriteFile(path, data, options);
    return path;
  }
  // Leaves the other options at their defaults and passes on to the overload above, so both take
  // their file names from one place.
  std::string Write(const DataSet& data, Syntax syntax) {
    FileOptions options;
    options.syntax = syntax;
    return Write(data, options);
  }
  // Stores the bytes exactly as given. Tests of cut or altered files need this, because the
  // encoder would write a well-formed file.
  std::string WriteBytes(const std::string& bytes) {
    std::string path = dir.File("file" + std::to_string(count++) + ".dcm");
    testdicom::WriteFile(path, bytes);
    return path;
  }

  testsupport::TempDir dir;
  // Number of the next file, starting with "file0.dcm". Because it grows with each write, a later
  // file in a test does not replace one that an earlier DicomFile was opened on.
  int count = 0;
};

TEST_F(DicomFileTest, ReadsBothLittleEndianSyntaxes) {
  testdicom::MrImage image;
  // 512 is 0x0200, stored as the bytes 00 02. Read in the other byte order it would come out as 2,
  // so the value also shows a mistaken byte order.
  image.rows = 512;
  image.columns = 256;
  for (Syntax syntax : kBothSyntaxes) {
    DicomFile file(Write(testdicom::MakeMrImage(image), syntax));
    ASSERT_FALSE(file.HasError()) << SyntaxName(syntax) << ": " << file.GetErrorText();
    EXPECT_EQ(file.GetErrorText(), "No errors.");
    EXPECT_FALSE(file.IsBigEndian());
    std::string text;
    int32_t rows = 0;
    // In implicit VR the dictionary's US decides: two bytes decoded as a number.
    EXPECT_TRUE(file.Find("IMAGE_ROWS", text));
    EXPECT_EQ(text, "512") << SyntaxName(syntax);
    // The same element is asked for twice in a row, although the first search already stood behind
    // it, so the second has to start over.
    EXPECT_TRUE(file.Find("IMAGE_ROWS", rows));
    EXPECT_EQ(rows, 512);
    EXPECT_TRUE(file.Find("SERIES_INSTANCE_UID", text));
    // The UID has nine characters and is padded to ten with a NUL, which Find keeps. The explicit
    // length is needed because a plain literal would end at that NUL.
    EXPECT_EQ(text, std::string("1.2.3.4.5\0", 10));
    EXPECT_TRUE(file.Find("PATIENT_NAME", text));
    EXPECT_EQ(text, "DOE^JOHN");
  }
}

TEST_F(DicomFileTest, FindElementGivesVrAndLengthAndStandsAfterTheValue) {
  DataSet data = testdicom::MakeMrImage({});
  for (Syntax syntax : kBothSyntaxes) {
    DicomFile file(Write(data, syntax));
    DicomElement element = testsupport::GenericEntry("PATIENT_NAME");
    // A VR that the file does not use, so that one left alone by the search can be told from one
    // filled in from the file.
    element.vr = "XX";
    ASSERT_TRUE(file.FindElement(element));
    EXPECT_EQ(element.valueLength, 8u);
    // Explicit VR: the file's VR; implicit VR: the caller's stays.
    EXPECT_EQ(element.vr, syntax == Syntax::ExplicitLittle ? "PN" : "XX");
    DicomElement next;
    // No search may come between FindElement and this call: ReadElement continues from where the
    // search stopped. Starting anywhere but right behind the eight value bytes, it would not give
    // (0018,0050), the next element of the image.
    ASSERT_TRUE(file.ReadElement(next));
    EXPECT_EQ(next.tag, DicomTag(0x0018, 0x0050));
    EXPECT_EQ(next.valueLength, 2u);
  }
}

TEST_F(DicomFileTest, ShortAndLongLengthFieldsInExplicitVr) {
  // OB, OW, SQ and UN (and the later UT, UC, UR, OF, ...) carry 2 reserved bytes and a
  // 4-byte length; every other VR a 2-byte length. A value longer than 255 bytes shows a
  // misread length.
  std::string big(300, 'x');
  // 300 is 0x012C. Taking a 4-byte length for a 2-byte one would read the two reserved bytes as
  // length 0. In the other direction 2C 01 would pass for the reserved bytes and the first four
  // 'x' would become the length 0x78787878.
  DataSet data = testdicom::MakeMrImage({});
  data.Raw(0x0011, 0x1001, "OB", big)
      .Raw(0x0011, 0x1002, "UN", big)
      .Raw(0x0011, 0x1003, "OW", big)
      .Raw(0x0011, 0x1004, "UT", big)
      .Raw(0x0011, 0x1005, "LO", big)
      .Raw(0x0011, 0x1006, "UC", big)
      .Raw(0x0011, 0x1007, "OF", big)
      .Raw(0x0011, 0x1008, "LT", big)
      .Sequence(0x0011, 0x1009, {DataSet().Raw(0x0011, 0x0001, "LT", big)}, false, false)
      .Text(0x0011, 0x100A, "LO", "after");
  DicomFile file(Write(data, Syntax::ExplicitLittle));
  // The tags are sought in ascending order, so each search continues behind the previous value and
  // succeeds only if that value's length was read properly. The "UN" given here is no more than
  // the caller's initial VR.
  for (uint16_t element = 0x1001; element <= 0x1008; ++element) {
    DicomElement entry(DicomTag(0x0011, element), "UN");
    ASSERT_TRUE(file.FindElement(entry)) << std::hex << element;
    EXPECT_EQ(entry.valueLength, 300u);
  }
  std::string text;
  // To get here the search must also pass the sequence at (0011,1009), whose defined length covers
  // an item with another 300-byte value. The five-character text comes back without a trailing
  // pad, unlike a UID with its NUL.
  EXPECT_TRUE(file.Find(DicomElement(DicomTag(0x0011, 0x100A), "LO"), text));
  EXPECT_EQ(text, "after");
  EXPECT_TRUE(file.Find("IMAGE_ROWS", text));  // rewinds over them again
  EXPECT_EQ(text, "4");
}

TEST_F(DicomFileTest, SkipsSequencesOfEveryShape) {
  // The sets are built from the inside out. In the finished file a leaf lies in a middle, which
  // lies in a top, which lies in a sequence of the image, so the walk has to return from several
  // levels of nesting.
  DataSet leaf;
  leaf.Text(0x0008, 0x0100, "SH", "LEAF").Raw(0x0009, 0x1001, "OB", std::string(5, '\x7f'));
  DataSet middle;
  middle.Text(0x0008, 0x0100, "SH", "MIDDLE")
      .Sequence(0x0008, 0x1140, {leaf, leaf})                 // undefined lengths
      .Sequence(0x0009, 0x1010, {leaf}, true, false);         // items of defined length
  DataSet top;
  top.Sequence(0x0008, 0x1155, {middle, middle})
      .Sequence(0x0009, 0x1020, {leaf}, false, false);        // defined length throughout
  // The two flags shape only the outermost sequences. Those inside middle and top keep their own
  // fixed mix of defined and undefined lengths in each case.
  struct Case {
    const char* name;
    bool undefinedLength, undefinedItemLength;
  };
  // Four shapes in two syntaxes give eight files. A defined length allows a jump to the end of a
  // sequence, while an undefined one ends at a delimiter that must be found by walking the items.
  for (Case c : {Case{"undefined/undefined", true, true}, Case{"undefined/defined", true, false},
                 Case{"defined/undefined", false, true}, Case{"defined/defined", false, false}}) {
    for (Syntax syntax : kBothSyntaxes) {
      DataSet data = testdicom::MakeMrImage({});
      data.Sequence(0x0008, 0x1140, {top, middle}, c.undefinedLength, c.undefinedItemLength);
      // Implicit VR stores no VR with an element, so in that syntax this private sequence has to
      // be passed without an "SQ" in the file to announce it.
      data.Sequence(0x0009, 0x1001, {top}, c.undefinedLength, c.undefinedItemLength);
      DicomFile file(Write(data, syntax));
      std::string where = std::string(c.name) + " " + SyntaxName(syntax);
      ASSERT_FALSE(file.HasError()) << where << ": " << file.GetErrorText();
      std::string text;
      EXPECT_TRUE(file.Find("MANUFACTURER", text)) << where;
      EXPECT_EQ(text, "ACME") << where;
      // The contents of sequences are never found at the top level.
      EXPECT_FALSE(file.Find(DicomElement(DicomTag(0x0008, 0x0100), "SH"), text)) << where;
      DicomElement sequence(DicomTag(0x0008, 0x1140), "SQ");
      ASSERT_TRUE(file.FindElement(sequence)) << where;
      // FindElement reports the length as stored. For an undefined length that is the marker
      // kUndefinedLength and not a number of bytes, so callers must test for it before doing
      // arithmetic.
      EXPECT_EQ(sequence.valueLength == zel::kUndefinedLength, c.undefinedLength) << where;
      if (c.undefinedLength) {
        EXPECT_TRUE(file.Find(DicomElement(DicomTag(0x0008, 0x1140), "SQ"), text));
        EXPECT_EQ(text, "") << "an undefined-length sequence has no text value";
      }
      int32_t columns = 0;
      // The columns lie behind both sequences, so they are found only if each walk ended exactly
      // on the next top-level element.
      EXPECT_TRUE(file.Find("IMAGE_COLUMNS", columns)) << where;
      EXPECT_EQ(columns, 4);
      std::vector<unsigned short> pixels;
      // The count is in bytes: 32 bytes make the 16 samples of the 4 x 4 image, and index 15 is
      // the last of them.
      file.GetPixelData(pixels, 32);
      EXPECT_EQ(pixels[15], 115) << where;
    }
  }
}

// The items of a private sequence stored as UN of undefined length, encoded in implicit VR.
std::string ImplicitItems() {
  DataSet inner;
  // The nested sequence is written with undefined lengths, so its own delimiters appear inside the
  // outer item. A search for the first delimiter bytes, without counting levels, would end the
  // outer item too early.
  inner.Text(0x0009, 0x0010, "LO", "INNER").Sequence(0x0009, 0x1002, {DataSet().Text(0x0009, 0x1003, "LO", "deep")});
  std::string item = inner.Encode(Syntax::ImplicitLittle);
  std::string items;
  for (int i = 0; i < 2; ++i) {
    // Each item starts with the tag (FFFE,E000) in little-endian order and the undefined length
    // FFFFFFFF, and ends with the delimiter (FFFE,E00D) of length 0. The count of 8 keeps the NUL
    // bytes, at which a plain literal would stop.
    items += std::string("\xFE\xFF\x00\xE0\xFF\xFF\xFF\xFF", 8) + item + std::string("\xFE\xFF\x0D\xE0\0\0\0\0", 8);
  }
  // The tag (FFFE,E0DD) with length 0 closes the sequence as a whole, after its last item.
  return items + std::string("\xFE\xFF\xDD\xE0\0\0\0\0", 8);
}

TEST_F(DicomFileTest, SequenceStoredAsUnknownHoldsImplicitItems) {
  DataSet data = testdicom::MakeMrImage({});
  // The element's own header is explicit VR, but what follows is implicit. A walk that stayed in
  // explicit VR would take the length bytes of the inner elements for VR letters.
  data.Undefined(0x0009, 0x1001, "UN", ImplicitItems());
  DicomFile file(Write(data, Syntax::ExplicitLittle));
  ASSERT_FALSE(file.HasError()) << file.GetErrorText();
  std::string text;
  EXPECT_TRUE(file.Find("PATIENT_NAME", text));
  EXPECT_EQ(text, "DOE^JOHN");
  std::vector<DicomElement> list = file.GetElementList();
  // Equal sizes mean that the items added no entries of their own: the list holds top-level
  // elements only.
  ASSERT_EQ(list.size(), data.Elements().size());
  EXPECT_EQ(list.back().tag, DicomTag(0x7FE0, 0x0010));
  // The pixel data is the last element and 32 bytes long, so its offset plus 32 reaches the end of
  // the file only if the walk over the unknown sequence lost or gained no byte.
  EXPECT_EQ(file.GetPixelDataOffset() + 32, static_cast<int32_t>(file.GetFileSize()));
}

TEST_F(DicomFileTest, SearchRewindsAndStopsAtTheFirstGreaterTag) {
  DataSet data = testdicom::MakeMrImage({});
  // An element out of order after the pixel data: a search stops before it.
  std::string stray;
  {
    DataSet late;
    late.Text(0x0010, 0x0020, "LO", "LATE-ID");
    // Encoded without preamble or meta group, as these bytes are appended to a finished file. The
    // syntax has to be that of the data set before them, or the reader could not parse the
    // element.
    stray = late.Encode(Syntax::ExplicitLittle);
  }
  FileOptions options;
  options.trailing = stray;
  DicomFile file(Write(data, options));
  ASSERT_FALSE(file.HasError());
  std::string text;
  ASSERT_TRUE(file.Find("IMAGE_ROWS", text));
  // The next element read is greater than (0020,000E): the search starts again.
  EXPECT_TRUE(file.Find("SERIES_INSTANCE_UID", text));
  EXPECT_EQ(text, std::string("1.2.3.4.5\0", 10));
  // The restarted search meets (0018,0050), which is greater than the tag sought, and gives up
  // there. The stray element behind the pixel data is therefore not reached.
  EXPECT_FALSE(file.Find(DicomElement(DicomTag(0x0010, 0x0020), "LO"), text));
  EXPECT_FALSE(file.Find("STUDY_DESCRIPTION", text));  // between (0008,0070) and (0008,103E)
  EXPECT_TRUE(file.Find("MANUFACTURER", text));        // and the next search still works
  EXPECT_EQ(text, "ACME");
  // Elements past the end of the data set are not there either.
  EXPECT_FALSE(file.Find(DicomElement(DicomTag(0x7FE0, 0x0020), "OB"), text));
  EXPECT_TRUE(file.Find("IMAGE_TYPE", text));
}

TEST_F(DicomFileTest, TransferSyntaxes) {
  // Every syntax with a known UID is read; compressed ones with their pixel data encapsulated.
  enum Kind { kImplicit, kExplicit, kBig, kDeflated, kCompressed, kUnknown };
  // The UID is a std::string, so that a NUL pad written with an explicit length survives into the
  // file.
  struct Case {
    std::string uid;
    Kind kind;
  };
  // "1.2.840.10008.1.2" has 17 characters and needs a pad to reach an even length. Both a NUL and
  // a space are accepted as that pad. The unknown UIDs include near misses such as
  // "1.2.840.10008.1.20", which a comparison of prefixes would take for implicit VR.
  const Case cases[] = {
      {std::string("1.2.840.10008.1.2\0", 18), kImplicit},
      {"1.2.840.10008.1.2 ", kImplicit},
      {std::string("1.2.840.10008.1.2.1\0", 20), kExplicit},
      {std::string("1.2.840.10008.1.2.2\0", 20), kBig},
      {"1.2.840.10008.1.2.1.99", kDeflated},
      {"1.2.840.10008.1.2.4.50", kCompressed},   // JPEG baseline
      {"1.2.840.10008.1.2.4.57", kCompressed},   // JPEG lossless
      {"1.2.840.10008.1.2.4.70", kCompressed},   // JPEG lossless, first-order prediction
      {"1.2.840.10008.1.2.4.80", kCompressed},   // JPEG-LS lossless
      {std::string("1.2.840.10008.1.2.4.90\0", 23), kCompressed},  // JPEG 2000
      {"1.2.840.10008.1.2.5 ", kCompressed},     // RLE
      {"1.2.840.10008.1.2.4.100", kCompressed},  // MPEG2: known, though no decoder gives its pixels
      {"1.2.840.10008.1.20", kUnknown},
      {"1.2.840.10008.1.2.4.52", kUnknown},  // a retired JPEG process
      // Prefixes and extensions of known UIDs are other UIDs.
      {"1.2.840.10008.1.2.4", kUnknown},
      {"1.2.840.10008.1.2.1.9", kUnknown},
      {"1.2.840.10008.1.2.5.1", kUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uid);
    FileOptions options;
    options.transferSyntax = c.uid;
    // Only the implicit and the big-endian case need a data set encoding of their own. Deflated
    // and compressed files hold explicit little-endian elements, and for unknown UIDs the encoding
    // does not matter, as they are refused.
    options.syntax = c.kind == kImplicit ? Syntax::ImplicitLittle
                     : c.kind == kBig    ? Syntax::ExplicitBig
                                         : Syntax::ExplicitLittle;
    options.deflate = c.kind == kDeflated;
    DataSet data = testdicom::MakeMrImage({});
    // The zeros are no real image in any of these formats. That is enough here, because the test
    // never asks for pixels and only needs the reader to get past encapsulated data.
    if (c.kind == kCompressed) data.Encapsulated({{std::string(64, '\0')}});
    DicomFile file(Write(data, options));
    if (c.kind == kUnknown) {
      EXPECT_EQ(file.GetErrorText(), "Unsupported transfer syntax.");
      // The remaining checks search the file, and a file with an error finds nothing.
      continue;
    }
    EXPECT_EQ(file.GetErrorText(), "No errors.");
    EXPECT_EQ(file.IsBigEndian(), c.kind == kBig);
    EXPECT_EQ(file.IsExplicitVr(), c.kind != kImplicit);
    // The data set reads as written, up to its last element.
    std::string series;
    int32_t rows = 0;
    EXPECT_TRUE(file.Find("SERIES_INSTANCE_UID", series));
    // Cuts off the NUL pad if there is one. Without one, find gives npos and substr keeps the
    // whole text.
    EXPECT_EQ(series.substr(0, series.find('\0')), "1.2.3.4.5");
    EXPECT_TRUE(file.Find("IMAGE_ROWS", rows));
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(file.GetElementList().back().tag, DicomTag(0x7FE0, 0x0010));
  }
}

TEST_F(DicomFileTest, EachMessageFromAFileThatCausesIt) {
  std::string good = testdicom::EncodeFile(testdicom::MakeMrImage({}));
  // Takes a single element out of an otherwise complete image, so that the message can only come
  // from its absence.
  auto without = [](uint16_t group, uint16_t element) {
    return testdicom::EncodeFile(testdicom::MakeMrImage({}).Remove(group, element));
  };
  FileOptions noGroupLength, noSyntax, noPreamble;
  noGroupLength.metaGroupLength = false;
  noSyntax.metaTransferSyntax = false;
  noPreamble.preamble = false;
  std::string notDicm = good;
  // The four letters follow the 128-byte preamble. Only the last one is changed, so all four have
  // to be compared.
  notDicm.replace(128, 4, "DICN");
  struct Case {
    std::string name, bytes, message;
  };
  // The rows follow the order in which the reader checks: size, "DICM", meta group length,
  // transfer syntax, then the identifiers. The 127 and 128 byte rows lie on either side of the
  // size limit. The last row cuts before (0008,0008), the first data set element, and searches
  // from byte 132 to start behind "DICM".
  const Case cases[] = {
      {"good", good, "No errors."},
      {"empty", "", "File is <128 bytes. Check network transfer."},
      {"127 bytes", good.substr(0, 127), "File is <128 bytes. Check network transfer."},
      {"128 bytes", good.substr(0, 128), "Preamble missing. Unable to read file."},
      {"130 bytes", good.substr(0, 130), "Preamble missing. Unable to read file."},
      {"not DICM", notDicm, "Preamble missing. Unable to read file."},
      {"bare data set", testdicom::EncodeFile(testdicom::MakeMrImage({}), noPreamble),
       "Preamble missing. Unable to read file."},
      {"no group length", testdicom::EncodeFile(testdicom::MakeMrImage({}), noGroupLength),
       "Problem reading metafile header."},
      {"no transfer syntax", testdicom::EncodeFile(testdicom::MakeMrImage({}), noSyntax),
       "Unsupported transfer syntax."},
      {"no instance UID", without(0x0008, 0x0018), "Unable to find instance UID."},
      {"no series UID", without(0x0020, 0x000E), "Unable to find series UID."},
      {"no instance number", without(0x0020, 0x0013), "Unable to find instance number."},
      // The series UID is reported before the instance UID.
      {"no instance UID, no instance number",
       testdicom::EncodeFile(testdicom::MakeMrImage({}).Remove(0x0008, 0x0018).Remove(0x0020, 0x0013)),
       "Unable to find instance UID."},
      {"no UIDs", testdicom::EncodeFile(testdicom::MakeMrImage({}).Remove(0x0008, 0x0018).Remove(0x0020, 0x000E)),
       "Unable to find series UID."},
      {"only the meta group", good.substr(0, good.find(std::string("\x08\x00\x08\x00", 4), 132)),
       "Unable to find series UID."},
  };
  for (const Case& c : cases) {
    DicomFile file(WriteBytes(c.bytes));
    EXPECT_EQ(file.GetErrorText(), c.message) << c.name;
    EXPECT_EQ(file.HasError(), c.message != "No errors.") << c.name;
  }
  DicomFile missing(dir.File("no such file"));
  // A path that cannot be opened ends with the series message, whereas an empty file gets the one
  // about its size. The text alone does not tell a missing file from one without a series UID.
  EXPECT_EQ(missing.GetErrorText(), "Unable to find series UID.");
  std::string text;
  EXPECT_FALSE(missing.Find("PATIENT_NAME", text));
}

TEST_F(DicomFileTest, ErrorBitsStopEverySearch) {
  // Only the instance number is missing. The name and the manufacturer sought below are in the
  // file, so it is the error state that makes the searches fail.
  DicomFile file(Write(testdicom::MakeMrImage({}).Remove(0x0020, 0x0013)));
  ASSERT_TRUE(file.HasError());
  std::string text = "unchanged";
  EXPECT_FALSE(file.Find("PATIENT_NAME", text));
  // A failed Find leaves the caller's variable alone, so callers may preset a default.
  EXPECT_EQ(text, "unchanged");
  DicomElement element = testsupport::GenericEntry("MANUFACTURER");
  EXPECT_FALSE(file.FindElement(element));
}

TEST_F(DicomFileTest, PixelDataOfTheFourTypes) {
  // The samples are chosen for what they show: 0x0102 has two different bytes and reveals a swap,
  // while 0xFFFE and 0x8000 turn into -2 and -32768 when read as signed.
  std::vector<uint16_t> samples = {0x0102, 0x0304, 0xFFFE, 0x8000, 0x7FFF, 0x0000};
  DataSet data = testdicom::MakeMrImage({});
  data.Pixels16(samples);
  for (Syntax syntax : kBothSyntaxes) {
    DicomFile file(Write(data, syntax));
    std::vector<unsigned short> u16;
    std::vector<short> s16;
    std::vector<unsigned char> u8;
    std::vector<signed char> s8;
    // Twelve bytes are six samples. The image's rows and columns describe sixteen, so the result
    // follows the byte count asked for and not those two elements.
    EXPECT_TRUE(file.GetPixelData(u16, 12));
    EXPECT_EQ(u16, (std::vector<unsigned short>{0x0102, 0x0304, 0xFFFE, 0x8000, 0x7FFF, 0}));
    EXPECT_TRUE(file.GetPixelData(s16, 12));
    EXPECT_EQ(s16, (std::vector<short>{0x0102, 0x0304, -2, -32768, 32767, 0}));
    // Shorter counts take the end of the value.
    EXPECT_TRUE(file.GetPixelData(u16, 4));
    // Of the twelve value bytes the first 12 - 4 = 8 are skipped. The rest, FF 7F 00 00, gives the
    // two samples here and the four single bytes in the checks below.
    EXPECT_EQ(u16, (std::vector<unsigned short>{0x7FFF, 0}));
    EXPECT_TRUE(file.GetPixelData(u8, 4));
    EXPECT_EQ(u8, (std::vector<unsigned char>{0xFF, 0x7F, 0, 0}));
    EXPECT_TRUE(file.GetPixelData(s8, 4));
    EXPECT_EQ(s8, (std::vector<signed char>{-1, 127, 0, 0}));
    // The offset is that of the first value byte.
    int32_t offset = file.GetPixelDataOffset();
    FileOptions options;
    options.syntax = syntax;
    // Encodes the same data with the same options as the file on disk, so an offset in the file
    // can be checked against these bytes.
    std::string bytes = testdicom::EncodeFile(data, options);
    EXPECT_EQ(bytes.substr(static_cast<size_t>(offset), 2), "\x02\x01");
    EXPECT_EQ(static_cast<size_t>(offset) + 12, bytes.size());
    EXPECT_EQ(file.GetFileSize(), bytes.size());
  }
}

TEST_F(DicomFileTest, OddNumberOfEightBitPixelsSkipsThePadNotTheFirstPixel) {
  std::vector<uint8_t> nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // written as 10 bytes, pad 0
  DataSet data = testdicom::MakeMrImage({});
  data.Pixels8(nine);
  DicomFile file(Write(data));
  std::vector<unsigned char> pixels;
  // Nine of ten bytes, taken from the end, would be 2 to 9 and the pad, without the first pixel.
  // With exactly one byte less than the stored length the reader therefore starts at the front.
  EXPECT_TRUE(file.GetPixelData(pixels, 9));
  EXPECT_EQ(pixels, (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Every other length keeps taking the end of the value.
  EXPECT_TRUE(file.GetPixelData(pixels, 7));
  // Here 10 - 7 = 3 bytes are skipped, so the result starts with 4 and includes the pad.
  EXPECT_EQ(pixels, (std::vector<unsigned char>{4, 5, 6, 7, 8, 9, 0}));
  EXPECT_TRUE(file.GetPixelData(pixels, 10));
  EXPECT_EQ(pixels, (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
}

TEST_F(DicomFileTest, PixelDataMissingOrShort) {
  DataSet noPixels = testdicom::MakeMrImage({});
  noPixels.Remove(0x7FE0, 0x0010);
  DicomFile none(Write(noPixels));
  // Neither the size nor the values match the expected result, so the check below also shows that
  // old contents are replaced.
  std::vector<unsigned short> pixels = {9, 9};
  // A readable file without pixel data still counts as success and gives zeros: 8 bytes, hence
  // four samples. Callers that must know whether there are pixels have to look at the offset,
  // which is -1.
  EXPECT_TRUE(none.GetPixelData(pixels, 8));
  EXPECT_EQ(pixels, (std::vector<unsigned short>(4, 0)));
  EXPECT_EQ(none.GetPixelDataOffset(), -1);

  DicomFile missing(dir.File("absent.dcm"));
  EXPECT_FALSE(missing.GetPixelData(pixels, 8));
  EXPECT_EQ(missing.GetPixelDataOffset(), -1);

  // A count larger than the whole file reads nothing and allocates no more than the file.
  DicomFile small(Write(testdicom::MakeMrImage({})));
  // 1 << 20 bytes would be 524288 samples. The buffer is limited to the file size instead and
  // stays zero, although the file does hold 32 bytes of pixel data.
  EXPECT_TRUE(small.GetPixelData(pixels, 1u << 20));
  EXPECT_EQ(pixels.size(), small.GetFileSize() / 2);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), static_cast<long>(pixels.size()));
}

TEST_F(DicomFileTest, ElementList) {
  DataSet data = testdicom::MakeMrImage({});
  data.Sequence(0x0008, 0x1140, {DataSet().Text(0x0008, 0x1150, "UI", "1.2")})
      .Raw(0x0029, 0x1010, "OB", std::string("AB\0D", 4))
      .U16(0x0029, 0x1011, {256, 256}, "US");
  for (Syntax syntax : kBothSyntaxes) {
    DicomFile file(Write(data, syntax));
    std::vector<DicomElement> list = file.GetElementList();
    // The item inside the added sequence is not counted, since both sides hold top-level elements
    // only.
    ASSERT_EQ(list.size(), data.Elements().size()) << SyntaxName(syntax);
    for (size_t i = 0; i < list.size(); ++i) {
      const testdicom::Element& written = data.Elements()[i];
      EXPECT_EQ(list[i].tag, DicomTag(written.group, written.element));
    }
    // Gives a default element if the tag is not listed, so a missing entry shows up as a failed
    // comparison.
    auto at = [&](uint16_t group, uint16_t element) {
      for (const DicomElement& e : list)
        if (e.tag == DicomTag(group, element)) return e;
      return DicomElement();
    };
    EXPECT_EQ(at(0x0008, 0x0070).description, "MANUFACTURER");
    EXPECT_EQ(at(0x0008, 0x0070).value, "ACME");
    EXPECT_EQ(at(0x0008, 0x0060).description, "MODALITY");
    EXPECT_EQ(at(0x0028, 0x0010).value, "4");
    EXPECT_EQ(at(0x0028, 0x0010).vr, "US");
    EXPECT_EQ(at(0x0008, 0x1140).value, "");
    // In implicit VR the file holds no VR, so there the "SQ" comes from the dictionary.
    EXPECT_EQ(at(0x0008, 0x1140).vr, "SQ");
    EXPECT_EQ(at(0x7FE0, 0x0010).value, "");
    // Sequences and pixel data are listed with an empty value, but the length is still that of the
    // file.
    EXPECT_EQ(at(0x7FE0, 0x0010).valueLength, 32u);
    EXPECT_EQ(at(0x0029, 0x1010).description, "unknown");
    EXPECT_EQ(at(0x0029, 0x1010).value, std::string("AB\0D", 4));
    // Implicit VR: the dictionary's VR ("UN" for an unknown tag) renders the value.
    EXPECT_EQ(at(0x0029, 0x1011).value, syntax == Syntax::ExplicitLittle ? "256/256" : std::string("\0\1\0\1", 4));
    EXPECT_EQ(at(0x0029, 0x1011).vr, syntax == Syntax::ExplicitLittle ? "US" : "UN");
  }
}

TEST_F(DicomFileTest, ElementListDescribesPrivateGroupsOfNumarisFiles) {
  struct Case {
    std::string manufacturer, version, description;
  };
  // The private names need the exact manufacturer, upper and lower case included, and a known
  // version. A trailing space in the version is tolerated, while the shorter "VA13" is not enough.
  for (const Case& c : {Case{"SIEMENS", "VA13F", "ORDER_OF_SLICES"}, Case{"SIEMENS", "VA13F ", "ORDER_OF_SLICES"},
                        Case{"SIEMENS", "VA13", "unknown"}, Case{"Siemens", "VA13F", "unknown"},
                        Case{"SIEMENS", "syngo MR 2004A 4VA25A", "unknown"}}) {
    testdicom::MrImage image;
    image.manufacturer = c.manufacturer;
    image.softwareVersion = c.version;
    DataSet data = testdicom::MakeMrImage(image);
    data.Text(0x0021, 0x134F, "CS", "INTERLEAVED");
    // Implicit VR leaves the VR to the dictionary. The "CS" written above is not stored, so
    // reading it back proves that the private entry was used.
    DicomFile file(Write(data, Syntax::ImplicitLittle));
    DicomElement slices;
    for (const DicomElement& e : file.GetElementList())
      if (e.tag == DicomTag(0x0021, 0x134F)) slices = e;
    EXPECT_EQ(slices.description, c.description) << c.manufacturer << " " << c.version;
    EXPECT_EQ(slices.value, "INTERLEAVED");
    EXPECT_EQ(slices.vr, c.description == "unknown" ? "UN" : "CS");
  }
}

TEST_F(DicomFileTest, TwoObjectsOnOneFileAreIndependent) {
  std::string path = Write(testdicom::MakeMrImage({}));
  DicomFile first(path);
  DicomFile second(path);
  std::string a, b;
  ASSERT_TRUE(first.Find("IMAGE_COLUMNS", a));
  ASSERT_TRUE(second.Find("IMAGE_TYPE", b));
  // This search goes on from where the first object stood, although the second has meanwhile moved
  // to the start of the data set. A shared read position would mix up the two.
  ASSERT_TRUE(first.Find("PIXEL_REPRESENTATION", a));
  EXPECT_EQ(a, "0");
  EXPECT_EQ(b, "ORIGINAL\\PRIMARY\\M\\ND");
}

}  // namespace
