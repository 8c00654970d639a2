// Hostile sizes in a file must not turn into allocations: what the file declares is bounded
// by what the file holds.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <vector>

#include "dicom/DicomFile.h"
#include "output/BuiltInFormats.h"
#include "convert/Converter.h"
#include "series/MosaicHandler.h"
#include "support/DicomWriter.h"
#include "support/Messages.h"
#include "support/ScriptedContext.h"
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

testdicom::MrImage DeclaredHuge() {
  testdicom::MrImage image;
  image.rows = 65535;
  image.columns = 65535;
  image.pixels = std::vector<uint16_t>(16, 7);
  return image;
}

// `image` as a syngo mosaic whose CSA image header declares `images` slices of tiles given
// by `matrix`.
testdicom::DataSet DeclaringMosaic(testdicom::MrImage image, const std::string& images, const std::string& matrix) {
  image.manufacturer = "SIEMENS";
  image.softwareVersion = "syngo MR 2004A 4VA25A";
  image.imageType = "ORIGINAL\\PRIMARY\\M\\ND\\MOSAIC";
  testdicom::DataSet data = testdicom::MakeMrImage(image);
  testdicom::AddCsaHeaders(data,
                           testdicom::CsaHeader()
                               .Add("NumberOfImagesInMosaic", {images}, 5, "US")
                               .Add("AcquisitionMatrixText", {matrix}, 5, "SH")
                               .Encode(),
                           "");
  return data;
}

// A series whose first file declares 65535 x 65535 pixels in less than 1 KB: the series is
// refused with one line naming the file, nothing is written, and memory stays small; for a
// plain series and for a syngo mosaic.
TEST(ResourceBounds, SeriesWithDeclaredHugeImageIsRefused) {
  for (const testdicom::DataSet& first :
       {testdicom::MakeMrImage(DeclaredHuge()), DeclaringMosaic(DeclaredHuge(), "4", "64p*64")}) {
    testsupport::TempDir input, output;
    testsupport::ScriptedContext answers({}, zel::OverwriteAnswer::Yes);
    zel::Converter converter("spm");
    std::string path = input.File("a.dcm");
    testdicom::WriteFile(path, first);
    testdicom::MrImage second = DeclaredHuge();
    second.instance = 2;
    testdicom::WriteFile(input.File("b.dcm"), testdicom::MakeMrImage(second));
    ASSERT_TRUE(converter.AddFile(path.c_str(), false));
    ASSERT_TRUE(converter.AddFile(input.File("b.dcm").c_str(), false));
    ASSERT_EQ(converter.GetSeriesList().size(), 1u);

    long before = PeakResidentKiB();
    testsupport::Messages log;
    log.Add(converter.ConvertAll({{converter.GetSeriesList()[0], output.Path().string() + "/"}}, answers));
    EXPECT_LT(PeakResidentKiB() - before, 16 * 1024);
    std::vector<std::string> errors = log.Errors();
    EXPECT_EQ(errors, std::vector<std::string>{path + ": the pixel data holds fewer than 65535 x 65535 pixels"});
    EXPECT_TRUE(std::filesystem::is_empty(output.Path()));
  }
}

// A syngo mosaic of 8 x 8 pixels whose CSA image header declares `images` slices of tiles
// given by `matrix`.
testdicom::DataSet SmallMosaic(const std::string& images, const std::string& matrix) {
  testdicom::MrImage image;
  image.rows = 8;
  image.columns = 8;
  return DeclaringMosaic(image, images, matrix);
}

// Two billion slices declared in a small file: the count never exceeds the file's bytes, so
// neither the slice positions nor the writers' loops over slices grow with it.
TEST(ResourceBounds, MosaicSliceCountIsBoundedByTheFile) {
  testsupport::TempDir input, output;
  testsupport::ScriptedContext answers({}, zel::OverwriteAnswer::Yes);
  std::string path = input.File("mosaic.dcm");
  testdicom::WriteFile(path, SmallMosaic("2000000000", "4p*4"));
  zel::Converter converter("bv");
  ASSERT_TRUE(converter.AddFile(path.c_str(), false));
  std::string uid = converter.GetSeriesList().at(0);
  auto* handler = dynamic_cast<zel::MosaicHandler*>(converter.GetHandler(uid));
  ASSERT_NE(handler, nullptr);
  auto size = static_cast<int>(std::filesystem::file_size(path));
  EXPECT_LE(handler->GetNumberOfSlices(), size);
  EXPECT_LE(handler->GetSlicePositions().size(), static_cast<size_t>(size));

  long before = PeakResidentKiB();
  converter.ConvertAll({{uid, output.Path().string() + "/"}}, answers);
  // KiB; some slack for the sanitizer's quarantine of freed blocks, unbounded it is gigabytes.
  EXPECT_LT(PeakResidentKiB() - before, 64 * 1024);
}

// Tiles of 65535 x 65535 in an 8 x 8 mosaic: the BrainVoyager time courses, which are sized
// by the tile, refuse the series with one line naming the file.
TEST(ResourceBounds, MosaicTileLargerThanTheFileIsRefused) {
  testsupport::TempDir input, output;
  testsupport::ScriptedContext answers({}, zel::OverwriteAnswer::Yes);
  std::string path = input.File("mosaic.dcm");
  testdicom::WriteFile(path, SmallMosaic("1", "65535*65535"));
  zel::Converter converter("bv");
  ASSERT_TRUE(converter.AddFile(path.c_str(), false));
  std::string uid = converter.GetSeriesList().at(0);

  long before = PeakResidentKiB();
  testsupport::Messages log;
  log.Add(converter.ConvertAll({{uid, output.Path().string() + "/"}}, answers));
  EXPECT_LT(PeakResidentKiB() - before, 16 * 1024);
  std::vector<std::string> errors = log.Errors();
  EXPECT_EQ(std::count(errors.begin(), errors.end(), path + ": the pixel data holds fewer than 65535 x 65535 pixels"), 1)
      << ::testing::PrintToString(errors);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(output.Path())) {
    EXPECT_NE(entry.path().extension(), ".stc") << entry.path();
  }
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
