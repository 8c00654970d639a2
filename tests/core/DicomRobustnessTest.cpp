// Files cut off at every byte and files with absurd lengths: refused or read as far as
// they go, never read past their end, never hang (the sanitizer build runs these too).
#include <gtest/gtest.h>

#include <set>

#include "dicom/CsaHeader.h"
#include "dicom/DicomFile.h"
#include "support/DicomWriter.h"
#include "support/TempDir.h"

namespace {

using testdicom::DataSet;
using testdicom::PutU16;
using testdicom::PutU32;
using testdicom::Syntax;
using zel::DicomElement;
using zel::DicomFile;
using zel::DicomTag;

// An explicit-VR header with a 4-byte length.
std::string LongHeader(uint16_t group, uint16_t element, const char* vr, uint32_t length) {
  // The header takes 2 + 2 + 2 + 2 + 4 = 12 bytes. The length is written as given and need not
  // match what follows, which is what the absurd files rely on.
  std::string out;
  PutU16(out, group);
  PutU16(out, element);
  // Has to be exactly two letters, as nothing here pads or cuts it.
  out += vr;
  PutU16(out, 0);
  PutU32(out, length);
  return out;
}

DataSet RichImage() {
  testdicom::MrImage image;
  image.manufacturer = "SIEMENS";
  image.softwareVersion = "syngo MR 2004A 4VA25A";
  // Six by six samples of 16 bits make 72 bytes, the count that the reads below ask for. Change
  // both together.
  image.rows = 6;
  image.columns = 6;
  DataSet data = testdicom::MakeMrImage(image);
  DataSet leaf;
  leaf.Text(0x0008, 0x0100, "SH", "CODE").Raw(0x0009, 0x1001, "UN", "xyz!");
  DataSet item;
  item.Text(0x0008, 0x0104, "LO", "meaning").Sequence(0x0008, 0x1140, {leaf, leaf});
  // Nested sequences, an item of defined length, a private block and CSA headers lie one after
  // another, so that cutting at every byte also cuts inside each of these structures.
  data.Sequence(0x0008, 0x1140, {item, leaf})
      .Sequence(0x0009, 0x1010, {leaf}, true, false)
      .Text(0x0019, 0x0010, "LO", "PRIVATE CREATOR")
      .Raw(0x0019, 0x1001, "OB", std::string(17, '\x5a'));
  testdicom::CsaHeader csa;
  csa.Add("NumberOfImagesInMosaic", {"4"}, 5).Add("AcquisitionMatrixText", {"3p*3"}, 5);
  testdicom::AddCsaHeaders(data, csa.Encode(), testdicom::CsaHeader().Add("MrProtocol", {"x"}).Encode());
  return data;
}

// Runs every reading operation; the names are those of elements that lie before `cut`.
void ReadEverything(DicomFile& file) {
  // The results are ignored on purpose, because for a cut file a search may succeed or fail. What
  // counts is that each call returns without a crash, a hang or a sanitizer report.
  std::string text;
  int32_t integer;
  float real;
  // The names are not in tag order: the manufacturer, for example, comes after the series UID. So
  // the searches both continue forward and start again.
  for (const char* name : {"IMAGE_TYPE", "SERIES_INSTANCE_UID", "MANUFACTURER", "IMAGE_ROWS", "PIXEL_SPACING",
                           "INSTANCE_NUMBER", "PIXEL_DATA", "SOFTWARE_VERSION"}) {
    file.Find(name, text);
    file.Find(name, integer);
    file.Find(name, real);
  }
  file.GetElementList();
  std::vector<unsigned short> pixels;
  file.GetPixelData(pixels, 72);
  std::vector<unsigned char> bytes;
  // One byte less than RichImage's pixel data, which takes the path for an odd number of 8-bit
  // pixels with a pad.
  file.GetPixelData(bytes, 71);
  file.GetPixelDataOffset();
  file.FindCsaImage("NumberOfImagesInMosaic", text);
  file.FindCsaSeries("MrProtocol", text);
  // A cut can leave a header that is present but incomplete, so the parser is also run on partial
  // input.
  if (file.GetCsaImageHeader(text)) zel::ParseCsaHeader(text);
  file.GetFileSize();
}

TEST(DicomRobustness, TruncatedAtEveryByte) {
  const std::set<std::string> messages = {
      "No errors.",
      "File is <128 bytes. Check network transfer.",
      "Preamble missing. Unable to read file.",
      "Problem reading metafile header.",
      "Unsupported transfer syntax.",
      "Unable to find series UID.",
      "Unable to find instance UID.",
      "Unable to find instance number."};
  testsupport::TempDir dir;
  for (Syntax syntax : {Syntax::ImplicitLittle, Syntax::ExplicitLittle}) {
    testdicom::FileOptions options;
    options.syntax = syntax;
    std::string whole = testdicom::EncodeFile(RichImage(), options);
    std::string path = dir.File("whole.dcm");
    testdicom::WriteFile(path, whole);
    DicomFile full(path);
    ASSERT_FALSE(full.HasError()) << full.GetErrorText();
    // The uncut file supplies the reference for the list, the pixels and the offset that each
    // shortened file is compared with.
    std::vector<DicomElement> fullList = full.GetElementList();
    std::vector<unsigned char> fullPixels;
    full.GetPixelData(fullPixels, 72);
    size_t pixelOffset = static_cast<size_t>(full.GetPixelDataOffset());
    std::string csa;
    // Makes sure that the CSA header can be read in the whole file. Otherwise the cuts would test
    // nothing of it.
    ASSERT_EQ(full.FindCsaImage("NumberOfImagesInMosaic", csa), 1);

    for (size_t cut = 0; cut < whole.size(); ++cut) {
      std::string cutPath = dir.File("cut.dcm");
      testdicom::WriteFile(cutPath, whole.substr(0, cut));
      DicomFile file(cutPath);
      SCOPED_TRACE("cut at " + std::to_string(cut));
      EXPECT_EQ(messages.count(file.GetErrorText()), 1u) << file.GetErrorText();
      // Runs before the error check below, so that refused files go through every operation as
      // well.
      ReadEverything(file);
      if (cut < 128) {
        EXPECT_EQ(file.GetErrorText(), "File is <128 bytes. Check network transfer.");
      }
      if (file.HasError()) continue;
      // What the file still holds reads as in the whole file.
      std::vector<DicomElement> list = file.GetElementList();
      // Has to be an ASSERT, because the loop below uses the same index for fullList.
      ASSERT_LE(list.size(), fullList.size());
      for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].tag, fullList[i].tag);
        EXPECT_EQ(list[i].value, fullList[i].value);
      }
      EXPECT_EQ(file.GetFileSize(), cut);
      if (cut > pixelOffset) {
        // The bytes the file holds, zeros for the rest.
        std::vector<unsigned char> pixels;
        EXPECT_TRUE(file.GetPixelData(pixels, 72));
        ASSERT_EQ(pixels.size(), 72u);
        // With a cut ten bytes behind the offset, the first ten pixels must match the whole file
        // and the other 62 must be zero. A cut exactly at the offset holds no pixel byte and is
        // left out by the condition above.
        size_t held = cut - pixelOffset;
        for (size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(pixels[i], i < held ? fullPixels[i] : 0) << i;
      }
    }
  }
}

TEST(DicomRobustness, AbsurdLengths) {
  testsupport::TempDir dir;
  std::string meta;
  {
    // The meta group and identifiers of a good explicit-VR file, without its pixel data.
    DataSet data = testdicom::MakeMrImage({});
    // With the pixel data gone the set ends at (0028,0103). The tags of the tails are greater, so
    // the order stays ascending and a search does not stop before them.
    data.Remove(0x7FE0, 0x0010);
    meta = testdicom::EncodeFile(data);
  }
  struct Case {
    const char* name;
    std::string tail;
  };
  std::string item;
  PutU16(item, 0xFFFE);
  PutU16(item, 0xE000);
  std::string hugeItem = item;
  // Added to a position in 32 bits, such a length wraps round: 0x400 + 0xFFFFFFF0 gives 0x3F0, 16
  // bytes back, and a walk could go round in circles.
  PutU32(hugeItem, 0xFFFFFFF0);
  std::string openItem = item;
  PutU32(openItem, 0xFFFFFFFF);
  std::string nested;
  // Each level takes 12 + 8 = 20 bytes, 400000 in all, and none is ever closed. A walk that called
  // itself once per level would need 20000 stack frames.
  for (int i = 0; i < 20000; ++i) nested += LongHeader(0x0041, 0x1001, "SQ", 0xFFFFFFFF) + openItem;
  const Case cases[] = {
      {"value longer than the file", LongHeader(0x0041, 0x1001, "OB", 0xFFFFFFF0) + "tail"},
      {"pixel data longer than the file", LongHeader(0x7FE0, 0x0010, "OW", 0xFFFFFFF0) + "pixels"},
      {"item longer than the file", LongHeader(0x0041, 0x1001, "SQ", 0xFFFFFFFF) + hugeItem + "x"},
      {"items without end", LongHeader(0x0041, 0x1001, "SQ", 0xFFFFFFFF) + openItem + openItem + openItem},
      {"sequences nested 20000 deep", nested},
      {"undefined-length value", LongHeader(0x0041, 0x1001, "OB", 0xFFFFFFFF) + std::string(64, '\0')},
  };
  for (const Case& c : cases) {
    std::string path = dir.File("absurd.dcm");
    testdicom::WriteFile(path, meta + c.tail);
    DicomFile file(path);
    // The identifiers checked on opening all lie in the good part, so damage behind them does not
    // make the file an error.
    ASSERT_FALSE(file.HasError()) << c.name;
    ReadEverything(file);
    std::string text;
    EXPECT_TRUE(file.Find("PATIENT_NAME", text)) << c.name;
    EXPECT_EQ(text, "DOE^JOHN") << c.name;
    std::vector<DicomElement> list = file.GetElementList();
    EXPECT_FALSE(list.empty()) << c.name;
    EXPECT_EQ(list.back().tag, DicomTag(0x0028, 0x0103)) << c.name << ": broken element listed";
  }
  // A value longer than the file reads as what the file holds.
  testdicom::WriteFile(dir.File("long.dcm"), meta + LongHeader(0x0041, 0x1001, "OB", 0xFFFFFFF0) + "tail");
  DicomFile file(dir.File("long.dcm"));
  std::string text;
  ASSERT_TRUE(file.Find(DicomElement(DicomTag(0x0041, 0x1001), "OB"), text));
  EXPECT_EQ(text, "tail");
  testdicom::WriteFile(dir.File("pixels.dcm"), meta + LongHeader(0x7FE0, 0x0010, "OW", 0xFFFFFFF0) + "pixels");
  DicomFile pixelFile(dir.File("pixels.dcm"));
  // The value starts behind the 12-byte header. The offset is reported even with an impossible
  // length, although the element list leaves such an element out.
  EXPECT_EQ(pixelFile.GetPixelDataOffset(), static_cast<int32_t>(meta.size() + 12));
}

TEST(DicomRobustness, AbsurdMetaGroupLength) {
  testsupport::TempDir dir;
  std::string bytes = testdicom::EncodeFile(testdicom::MakeMrImage({}));
  // As a signed 32-bit number the first is -16. The second stays positive, but adding the position
  // of the data set to it would overflow.
  for (uint32_t length : {0xFFFFFFF0u, 0x7FFFFFF0u}) {
    std::string changed = bytes;
    std::string field;
    PutU32(field, length);
    // Skips the preamble, "DICM" and the 8-byte header of the element, so the four bytes at offset
    // 140 are replaced and the file keeps its size.
    changed.replace(128 + 4 + 8, 4, field);  // the value of (0002,0000)
    testdicom::WriteFile(dir.File("meta.dcm"), changed);
    DicomFile file(dir.File("meta.dcm"));
    EXPECT_TRUE(file.HasError()) << length;
    ReadEverything(file);
  }
}

}  // namespace
