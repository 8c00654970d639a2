// The test-side writer must produce files that an independent reader accepts as written.
#include <gtest/gtest.h>

#include "dicom/DicomFile.h"
#include "support/Command.h"
#include "support/DicomWriter.h"
#include "support/RleFrame.h"
#include "support/TempDir.h"

namespace {

using testdicom::DataSet;
using testdicom::FileOptions;
using testdicom::Syntax;

// What dcmdump prints of the data set after the meta group, values in full, without the
// line that names the transfer syntax.
std::string DumpDataSet(const std::string& path) {
  // Standard error is merged in, so a message from the tool or the shell ends up in the text a
  // failing test prints.
  const std::string dump = testsupport::RunCommand("dcmdump -q +L " + testsupport::Quote(path) + " 2>&1");
  const size_t start = dump.find("# Dicom-Data-Set");
  if (start == std::string::npos) return dump;
  // The transfer syntax line differs between encodings of one data set; cutting through its end
  // lets the rest be compared as a plain string. If the line is missing, the whole dump is
  // returned.
  const size_t body = dump.find('\n', dump.find("# Used TransferSyntax", start));
  return body == std::string::npos ? dump : dump.substr(body + 1);
}

TEST(DicomWriter, DcmdumpReadsBothSyntaxes) {
  testsupport::TempDir dir;
  for (auto syntax : {testdicom::Syntax::ImplicitLittle, testdicom::Syntax::ExplicitLittle}) {
    testdicom::DataSet item;
    item.Text(0x0008, 0x0100, "SH", "T-A0100");
    testdicom::DataSet data = testdicom::MakeMrImage({});
    // Two items in one sequence make the reader find where the first ends and the second begins,
    // in both syntaxes.
    data.Sequence(0x0008, 0x1140, {item, item});
    testdicom::FileOptions options;
    options.syntax = syntax;
    std::string path = dir.File("image.dcm");
    testdicom::WriteFile(path, data, options);
    std::string dump = testsupport::RunCommand("dcmdump -q " + testsupport::Quote(path) + " 2>&1");
    EXPECT_NE(dump.find("(0020,000e) UI [1.2.3.4.5]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("(0028,0010) US 4"), std::string::npos) << dump;
    EXPECT_NE(dump.find("(0008,0100) SH [T-A0100]"), std::string::npos) << dump;
    // DCMTK starts its error lines with "E:". They are visible here because the command merges
    // standard error into the output.
    EXPECT_EQ(dump.find("E:"), std::string::npos) << dump;
  }
}

TEST(DicomWriter, BigEndianAndDeflatedFilesHoldTheSameDataSet) {
  if (testsupport::RunCommand("command -v dcmdump").empty()) GTEST_SKIP() << "dcmdump not installed";
  DataSet data = testdicom::MakeMrImage({});
  testdicom::AddValuesOfEveryWidth(data);
  testsupport::TempDir dir;
  const std::string little = DumpDataSet(testdicom::WriteFile(dir.File("little.dcm"), data));
  // Checked before the comparisons below, which would also pass if all the dumps were wrong in the
  // same way. The values expose a wrong byte order: 513 is 0x0201 and would read as 258 when
  // swapped, and 1099511627779 is 2^40 + 3, which needs more than 32 bits.
  for (const char* value : {"(0009,1001) SS -2\\3", "(0009,1002) UL 70000", "(0009,1003) SL -70000",
                            "(0009,1004) FL 1.5", "(0009,1005) FD 1000.25", "(0009,1006) AT (0020,000e)",
                            "(0009,1007) OV 1099511627779", "(0028,0010) US 513", "(7fe0,0010) OW 0064\\0065"})
    EXPECT_NE(little.find(value), std::string::npos) << value << "\n" << little;
  FileOptions big, deflated;
  big.syntax = Syntax::ExplicitBig;
  deflated.deflate = true;
  EXPECT_EQ(DumpDataSet(testdicom::WriteFile(dir.File("big.dcm"), data, big)), little);
  EXPECT_EQ(DumpDataSet(testdicom::WriteFile(dir.File("deflated.dcm"), data, deflated)), little);
}

TEST(DicomWriter, DcmtkDecodesItsRleFrames) {
  const std::string dcmdrle = testsupport::FindProgram("dcmdrle");
  if (dcmdrle.empty()) GTEST_SKIP() << "dcmdrle not installed";
  // Two frames of 3 x 130 samples: rows longer than one literal run, an odd segment length.
  const int rows = 3, columns = 130;
  std::vector<uint16_t> samples;
  // Sample 1 is 260 = 0x0104, so high and low bytes differ and swapped byte planes would show. The
  // cast wraps at 65536: sample 255 is 65538, stored as 2.
  for (int i = 0; i < 2 * rows * columns; ++i) samples.push_back(static_cast<uint16_t>(i * 257 + 3));
  for (int bits : {8, 16}) {
    SCOPED_TRACE(bits);
    std::vector<std::vector<std::string>> frames;
    for (int f = 0; f < 2; ++f) {
      // Frame f takes 390 samples from f * 390 on, so the second covers 390 to 779.
      const std::vector<uint16_t> frame(samples.begin() + f * rows * columns,
                                        samples.begin() + (f + 1) * rows * columns);
      frames.push_back({testdicom::RleFrame(frame, rows, columns, bits)});
    }
    testdicom::MrImage image;
    image.rows = rows;
    image.columns = columns;
    image.bitsAllocated = static_cast<uint16_t>(bits);
    image.pixels = samples;
    DataSet rle = testdicom::MakeMrImage(image);
    rle.Text(0x0028, 0x0008, "IS", "2");
    // The last element is the pixel data, still uncompressed. It has to be copied before
    // Encapsulated puts the RLE frames in, as it is the reference for the decoded file.
    const std::string native = rle.Elements().back().value;
    for (auto table : {DataSet::OffsetTable::None, DataSet::OffsetTable::Basic}) {
      rle.Encapsulated(frames, table);
      FileOptions options;
      // The UID of RLE Lossless, which tells dcmdrle how the frames are compressed.
      options.transferSyntax = "1.2.840.10008.1.2.5";
      testsupport::TempDir dir;
      const std::string path = testdicom::WriteFile(dir.File("rle.dcm"), rle, options);
      const std::string decoded = dir.File("decoded.dcm");
      const testsupport::ProgramResult result = testsupport::RunProgram({dcmdrle, path, decoded});
      ASSERT_EQ(result.status, 0) << result.err;
      zel::DicomFile file(decoded);
      std::vector<unsigned char> pixels;
      ASSERT_TRUE(file.GetPixelData(pixels, static_cast<unsigned>(native.size())));
      // Compared inside EXPECT_TRUE, so a mismatch does not print the binary pixel data.
      EXPECT_TRUE(std::string(pixels.begin(), pixels.end()) == native);
    }
  }
}

}  // namespace
