// What the header check of a file's pixel data foresees is what reading it gives: the same
// completeness and the same fault, word for word, since a header-only MetaImage refuses a
// series with the line that converting it would refuse it with.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dicom/DicomFile.h"
#include "dicom/HeaderRecord.h"
#include "dicom/PixelData.h"
#include "support/DicomWriter.h"
#include "support/TempDir.h"

namespace {

// Keeps "no fault" apart from a fault with an empty text, and lets a whole optional be compared
// with the expected one.
std::optional<std::string> FaultText(const zel::PixelRead& read) {
  if (!read.Fault()) return std::nullopt;
  return read.Fault()->text;
}

TEST(PixelRead, TheHeaderCheckForeseesTheRead) {
  const std::string mpeg2 = "1.2.840.10008.1.2.4.100";
  const std::string jpegLs = "1.2.840.10008.1.2.4.80";
  testdicom::DataSet native = testdicom::MakeMrImage({});
  testdicom::DataSet undecodable = testdicom::MakeMrImage({});
  // The filler bytes are no real compressed image. The faults expected below concern the syntax or
  // the declared size, so they must arise without decoding anything.
  undecodable.Encapsulated({{std::string(32, '\x7F')}});
  testdicom::DataSet frames = testdicom::MakeMrImage({});
  // Two frames with one fragment each. Frame index 1 in the table is reported as "frame 2", since
  // the index counts from zero and the message from one.
  frames.Text(0x0028, 0x0008, "IS", "2").Encapsulated({{std::string(32, '\x7F')}, {std::string(32, '\x7F')}});
  testdicom::DataSet huge = testdicom::MakeMrImage({});
  // 32768 x 32768 pixels of 2 bytes make 2147483648 bytes, one more than a signed 32-bit integer
  // can hold, though it still fits the unsigned byte count of the case.
  huge.U16(0x0028, 0x0010, {32768}).U16(0x0028, 0x0011, {32768}).Encapsulated({{std::string(32, '\x7F')}});
  // The data member is a reference, so the data sets above must outlive the table.
  const struct {
    const char* what;
    const testdicom::DataSet& data;
    std::string syntax;  // empty: explicit VR little endian
    int frame;           // -1: the image of a single-frame file
    unsigned bytes;
    bool complete;
    std::optional<std::string> fault;
  } cases[] = {
      {"native, whole", native, "", -1, 32, true, std::nullopt},
      {"native, short of the bytes asked for", native, "", -1, 34, false, std::nullopt},
      {"no decoder for the syntax", undecodable, mpeg2, -1, 32, false,
       "cannot decode its MPEG2 Main Profile / Main Level pixel data: no decoder here reads this transfer syntax"},
      {"no decoder, a frame of two", frames, mpeg2, 1, 32, false,
       "cannot decode its MPEG2 Main Profile / Main Level pixel data: frame 2: no decoder here reads this transfer "
       "syntax"},
      {"a frame larger than any MR frame", huge, jpegLs, -1, 32768u * 32768u * 2u, false,
       "cannot decode its JPEG-LS Lossless Image Compression pixel data: the header declares a frame of 2147483648 "
       "bytes"},
  };
  testsupport::TempDir dir;
  int count = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testdicom::FileOptions options;
    options.transferSyntax = c.syntax;
    const std::string path = testdicom::WriteFile(dir.File(std::to_string(count++) + ".dcm"), c.data, options);
    zel::DicomFile file(path);
    // The header has to parse even where the pixels cannot be decoded; the refusal belongs to the
    // pixel stage.
    ASSERT_FALSE(file.HasError()) << file.GetErrorText();
    const zel::HeaderRecord record = zel::ReadHeaderRecord(file);

    // The forecast gets only the header record, not the path. The second case shows why
    // completeness and fault are compared separately: the image holds 32 bytes, so asking for 34
    // is incomplete yet gives no fault.
    const zel::PixelRead foreseen = zel::PixelDataMayHold(record, c.frame, c.bytes);
    std::vector<unsigned short> pixels;
    zel::SliceReader reader;
    const zel::PixelRead read = reader.Read(path, record, c.frame, pixels, c.bytes);
    EXPECT_EQ(foreseen.Complete(), c.complete);
    EXPECT_EQ(read.Complete(), c.complete);
    EXPECT_EQ(FaultText(foreseen), c.fault);
    EXPECT_EQ(FaultText(read), c.fault);
    // A faulted read must leave no partial pixels behind. A merely short read is not held to this.
    if (c.fault) {
      EXPECT_TRUE(pixels.empty());
    }
  }
}

}  // namespace
