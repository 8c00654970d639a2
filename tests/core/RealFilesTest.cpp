// Real scanner and test-suite files (../shared/fixtures): each reader_* file accepted
// or refused with the right message, its pixels as independent decoders give them, and
// the values of every real series as pydicom reports them in facts.json.
#include <gtest/gtest.h>

#include "dicom/DicomFile.h"
#include "dicom/HeaderRecord.h"
#include "dicom/PixelData.h"
#include "support/Command.h"
#include "support/Facts.h"
#include "support/TempDir.h"

namespace {

// DICOM pads a UID of odd length with a NUL, which the facts do not carry. Text without a NUL
// comes back whole, because substr accepts npos as its length.
std::string WithoutNul(std::string text) { return text.substr(0, text.find('\0')); }

// facts.json writes a multi-valued text as pydicom shows it: ['24', 'LX', ...].
std::string AsDicomText(const std::string& fact) {
  // Anything not opening like a list is a single value and passes unchanged. The length check
  // makes sure that two characters can be cut from either end.
  if (fact.size() < 4 || fact.compare(0, 2, "['") != 0) return fact;
  std::string text = fact.substr(2, fact.size() - 4);
  // Each separator of four characters becomes one backslash, the DICOM value separator: ['24',
  // 'LX'] is first cut to 24', 'LX and then becomes 24\LX.
  for (size_t at = text.find("', '"); at != std::string::npos; at = text.find("', '", at)) text.replace(at, 4, "\\");
  return text;
}

TEST(RealFiles, ReaderFilesAcceptedOrRefused) {
  if (testsupport::FixturesDir().empty()) GTEST_SKIP() << "no ../shared/fixtures beside the project";
  struct Case {
    const char* folder;
    const char* message;
  };
  // The truncated file counts as readable here, since missing pixel bytes are no header error; how
  // they read is tested further down. The messages are compared whole, so a change of wording
  // fails too.
  const Case cases[] = {
      {"reader_implicit_le", "No errors."},
      {"reader_explicit_le", "No errors."},
      {"reader_truncated", "No errors."},
      {"reader_explicit_be", "No errors."},
      {"reader_rle", "No errors."},
      {"reader_jpeg2000_lossless", "No errors."},
      {"reader_deflated", "No errors."},
      {"reader_meta_no_transfer_syntax", "Unsupported transfer syntax."},
      {"reader_meta_no_group_length", "Problem reading metafile header."},
      {"reader_no_preamble", "Preamble missing. Unable to read file."},
      {"reader_nested_private_sq", "Unable to find series UID."},
  };
  for (const Case& c : cases) {
    std::vector<testsupport::FileFacts> facts = testsupport::LoadFacts(c.folder);
    // Must stop the test, because facts[0] is used next and would not exist in an empty list.
    ASSERT_EQ(facts.size(), 1u) << c.folder;
    zel::DicomFile file(facts[0].path.string());
    EXPECT_EQ(file.GetErrorText(), c.message) << c.folder;
  }
}

TEST(RealFiles, ReaderFilesInOtherSyntaxesGiveTheIndependentlyDecodedPixels) {
  if (testsupport::FixturesDir().empty()) GTEST_SKIP() << "no ../shared/fixtures beside the project";
  const std::string sha256sum = testsupport::FindProgram("sha256sum");
  if (sha256sum.empty()) GTEST_SKIP() << "sha256sum not installed";
  for (const char* folder : {"reader_explicit_be", "reader_rle", "reader_jpeg2000_lossless", "reader_deflated"}) {
    SCOPED_TRACE(folder);
    std::vector<testsupport::FileFacts> facts = testsupport::LoadFacts(folder);
    ASSERT_EQ(facts.size(), 1u);
    zel::DicomFile file(facts[0].path.string());
    const zel::HeaderRecord record = zel::ReadHeaderRecord(file);
    // The size asked for comes from the header, so the length check below also tests that the
    // decoded frame agrees with what the header declares.
    const unsigned bytes = static_cast<unsigned>(record.FrameBytes());
    std::vector<unsigned char> pixels;
    const zel::PixelRead read = zel::ReadPixelData(facts[0].path.string(), record, pixels, bytes);
    // An incomplete read need not carry a fault, so the failure text falls back to "short" instead
    // of dereferencing a missing one.
    ASSERT_TRUE(read.Complete()) << (read.Fault() ? read.Fault()->text : "short");
    ASSERT_EQ(pixels.size(), bytes);
    const testsupport::ProgramResult sum =
        testsupport::RunProgram({sha256sum}, std::string(pixels.begin(), pixels.end()));
    // sha256sum prints 64 hexadecimal digits and then a file name, hence the cut. The digest
    // depends on the order of the bytes, so pixels left in the wrong byte order would fail as
    // well.
    EXPECT_EQ(sum.out.substr(0, 64), facts[0].Field("decoded_sha256"));
  }
}

TEST(RealFiles, NestedPrivateSequencesAreWalkedToThePixelData) {
  std::vector<testsupport::FileFacts> facts = testsupport::LoadFacts("reader_nested_private_sq");
  if (facts.empty()) GTEST_SKIP() << "no ../shared/fixtures beside the project";
  zel::DicomFile file(facts[0].path.string());
  std::vector<zel::DicomElement> list = file.GetElementList();
  // This file is refused for lack of a series UID, as the table above expects, yet its element
  // list must still reach the pixel data. Exactly two entries are allowed, so nested elements must
  // not appear among them.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].tag, zel::DicomTag(0x0001, 0x0001));
  EXPECT_EQ(list[1].tag, zel::DicomTag(0x7FE0, 0x0010));
  // The pixel value is the last two bytes of the file. Had the walk lost its place inside the
  // sequence, the offset would not meet the end.
  EXPECT_EQ(file.GetPixelDataOffset() + 2, static_cast<int32_t>(file.GetFileSize()));
}

TEST(RealFiles, TruncatedPixelDataReadsAsFarAsItGoes) {
  std::vector<testsupport::FileFacts> facts = testsupport::LoadFacts("reader_truncated");
  if (facts.empty()) GTEST_SKIP() << "no ../shared/fixtures beside the project";
  zel::DicomFile file(facts[0].path.string());
  std::vector<short> pixels;
  // The read succeeds although the file is short: the buffer gets the full 64 x 64 size and the
  // part without data stays zero.
  ASSERT_TRUE(file.GetPixelData(pixels, 64 * 64 * 2));
  ASSERT_EQ(pixels.size(), 64u * 64u);
  // Bytes from the start of the pixel value to the end of the file, at two bytes a pixel.
  size_t held = (file.GetFileSize() - static_cast<uint64_t>(file.GetPixelDataOffset())) / 2;
  // Keeps the iterators below within the buffer and makes sure there is a missing tail to look at.
  ASSERT_LT(held, pixels.size());
  EXPECT_TRUE(std::all_of(pixels.begin() + static_cast<long>(held), pixels.end(), [](short p) { return p == 0; }));
  // Without this check, a reader that returned nothing but zeros would pass.
  EXPECT_FALSE(std::all_of(pixels.begin(), pixels.begin() + static_cast<long>(held), [](short p) { return p == 0; }));
  // The element whose value runs past the end of the file is not listed.
  EXPECT_NE(file.GetElementList().back().tag, zel::DicomTag(0x7FE0, 0x0010));
}

TEST(RealFiles, ValuesAsPydicomReportsThem) {
  if (testsupport::FixturesDir().empty()) GTEST_SKIP() << "no ../shared/fixtures beside the project";
  int files = 0;
  for (const char* folder :
       {"mosaic_siemens_b17_ax_asc35", "mosaic_siemens_b17_dwi_full", "mosaic_siemens_b17_rest_32of36",
        "mosaic_siemens_d13_ep2d_asc_hf", "mosaic_siemens_e11_dwi_nonsquare", "mosaic_siemens_vb13a_fmri",
        "plain_ge_epi_16vol_TPI", "plain_siemens_b17_multiecho", "reader_implicit_le", "reader_explicit_le",
        "reader_explicit_be", "reader_rle", "reader_jpeg2000_lossless"}) {
    for (const testsupport::FileFacts& facts : testsupport::LoadFacts(folder)) {
      SCOPED_TRACE(facts.path.string());
      zel::DicomFile file(facts.path.string());
      ASSERT_FALSE(file.HasError()) << file.GetErrorText();
      // Each pair holds the name the reader looks up and the key of the same value in facts.json.
      const std::pair<const char*, const char*> texts[] = {
          {"IMAGE_TYPE", "image_type"},
          {"MANUFACTURER", "manufacturer"},
          {"SEQUENCE_NAME", "sequence_name"},
          {"SOFTWARE_VERSION", "software_version"},
          {"SERIES_INSTANCE_UID", "series_uid"},
          {"ACQUISITION_NUMBER", "acquisition_number"},
          {"INSTANCE_NUMBER", "instance_number"},
          {"TEMPORAL_POSITION_ID", "temporal_position_id"},
      };
      for (const auto& text : texts) {
        // Declared inside the loop so that no value carries over from the previous element. The
        // result of Find is not checked; the comparison decides.
        std::string value;
        file.Find(text.first, value);
        EXPECT_EQ(WithoutNul(value), AsDicomText(facts.Field(text.second))) << text.first;
      }
      int32_t rows = 0, columns = 0;
      EXPECT_TRUE(file.Find("IMAGE_ROWS", rows));
      EXPECT_TRUE(file.Find("IMAGE_COLUMNS", columns));
      EXPECT_EQ(std::to_string(rows), facts.Field("rows"));
      EXPECT_EQ(std::to_string(columns), facts.Field("columns"));
      ++files;
    }
  }
  // Guards against passing on nothing: folders that yield no facts would leave the loops without a
  // single comparison.
  EXPECT_GT(files, 100);
}

}  // namespace
