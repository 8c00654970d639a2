// Hostile sizes in a file must not turn into allocations: what the file declares is bounded
// by what the file holds.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <vector>

#include "dicom/DicomFile.h"
#include "support/DicomWriter.h"
#include "support/TempDir.h"

namespace {

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(ResourceBounds, DeclaredHugeImageInSmallFileAllocatesLittle) {
  testsupport::TempDir dir;
  testdicom::MrImage image;
  image.rows = 65535;
  image.columns = 65535;
  image.pixels = std::vector<uint16_t>(16, 7);
  std::string path = dir.File("huge.dcm");
  testdicom::WriteFile(path, testdicom::MakeMrImage(image));
  ASSERT_LT(std::filesystem::file_size(path), 1024u);

  zel::DicomFile(path).HasError();  // loads the dictionaries before measuring
  long before = PeakResidentKiB();
  zel::DicomFile file(path);
  ASSERT_FALSE(file.HasError()) << file.GetErrorText();
  int32_t rows = 0, columns = 0;
  ASSERT_TRUE(file.Find("IMAGE_ROWS", rows));
  ASSERT_TRUE(file.Find("IMAGE_COLUMNS", columns));
  // The size as the writers compute it, in unsigned arithmetic.
  unsigned bytes16 = unsigned(rows) * unsigned(columns) * 2u;
  unsigned bytes8 = unsigned(rows) * unsigned(columns);
  std::vector<unsigned short> wide;
  std::vector<short> wideSigned;
  std::vector<unsigned char> narrow;
  std::vector<signed char> narrowSigned;
  EXPECT_TRUE(file.GetPixelData(wide, bytes16));
  EXPECT_TRUE(file.GetPixelData(wideSigned, bytes16));
  EXPECT_TRUE(file.GetPixelData(narrow, bytes8));
  EXPECT_TRUE(file.GetPixelData(narrowSigned, bytes8));
  uint64_t size = file.GetFileSize();
  EXPECT_LE(wide.size() * 2, size);
  EXPECT_LE(wideSigned.size() * 2, size);
  EXPECT_LE(narrow.size(), size);
  EXPECT_LE(narrowSigned.size(), size);
  EXPECT_LT(PeakResidentKiB() - before, 16 * 1024);  // KiB; unbounded, it is gigabytes
}

TEST(ResourceBounds, PixelDataThatFitsIsReadWhole) {
  testsupport::TempDir dir;
  testdicom::MrImage image;
  image.rows = 3;
  image.columns = 5;
  image.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  std::string path = dir.File("small.dcm");
  testdicom::WriteFile(path, testdicom::MakeMrImage(image));
  zel::DicomFile file(path);
  std::vector<unsigned short> pixels;
  ASSERT_TRUE(file.GetPixelData(pixels, 15 * 2));
  EXPECT_EQ(pixels, image.pixels);
}

}  // namespace
