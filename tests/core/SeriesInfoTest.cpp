// The series information text, line by line, for a plain and for mosaic series.
#include <gtest/gtest.h>

#include "dicom/NumberText.h"
#include "series/NumarisMosaicHandler.h"
#include "series/SyngoMosaicHandler.h"
#include "support/MosaicImage.h"
#include "support/TempDir.h"

namespace {

// The text follows the rules of %.7g. 1234567 has seven digits and stays as it is; 12345678 has
// eight, so it is rounded and gets an exponent. Small numbers switch to an exponent below 0.0001,
// which is why 0.00001 reads "1e-05".
TEST(FloatText, SevenSignificantDigitsWithoutTrailingZeros) {
  EXPECT_EQ(zel::FloatToText(0.9375f), "0.9375");
  EXPECT_EQ(zel::FloatToText(3.75f), "3.75");
  EXPECT_EQ(zel::FloatToText(2.0f), "2");
  EXPECT_EQ(zel::FloatToText(1.0f / 3.0f), "0.3333333");
  EXPECT_EQ(zel::FloatToText(0), "0");
  EXPECT_EQ(zel::FloatToText(1234567.0f), "1234567");
  EXPECT_EQ(zel::FloatToText(12345678.0f), "1.234568e+07");
  EXPECT_EQ(zel::FloatToText(0.00001f), "1e-05");
}

// The whole list is compared, so the order of the lines counts as much as their text. Six files
// give acquisition 1 + i / 3 and position i % 3: two volumes with three slices each.
TEST(SeriesInfo, PlainSeriesLineByLine) {
  testsupport::TempDir dir;
  zel::SeriesHandler handler;
  for (int i = 0; i < 6; ++i) {
    testdicom::MrImage image;
    image.instance = i + 1;
    image.acquisition = 1 + i / 3;
    image.position[2] = i % 3;
    testdicom::DataSet data = testdicom::MakeMrImage(image);
    // A field the file lacks gets no line at all, so the expected list goes straight from the UID
    // to the study time.
    data.Remove(0x0008, 0x0020);  // no study date
    // These values return in the expected lines. The spacing of 3.5 appears beside the thickness
    // of 3 that MakeMrImage sets, so the two lines cannot be mixed up unnoticed.
    data.Text(0x0008, 0x0031, "TM", "101500")
        .Text(0x0008, 0x1090, "LO", "Bogus 3T")
        .Text(0x0018, 0x0080, "DS", "2000")
        .Text(0x0018, 0x0081, "DS", "30")
        .Text(0x0018, 0x1314, "DS", "90")
        .Text(0x0018, 0x0083, "DS", "1")
        .Text(0x0018, 0x0088, "DS", "3.5");
    std::string path = dir.File("im" + std::to_string(i + 1));
    testdicom::WriteFile(path, data);
    handler.AddFile(path.c_str());
  }
  // The UID has nine characters, and DICOM pads a UID to an even length with a null character. The
  // info text keeps that null, and it is added here as a one-character string because a null
  // inside a plain literal would end the text.
  EXPECT_EQ(handler.GetStringInfo(), (std::vector<std::string>{
                                         "Series UID: 1.2.3.4.5" + std::string(1, '\0'),
                                         "Study time: 120000",
                                         "Series time: 101500",
                                         "Subject: DOE^JOHN",
                                         "Series description: Head",
                                         "Manufacturer: ACME",
                                         "Model name: Bogus 3T",
                                         "Study id: 4711",
                                         "Series number: 12",
                                         "Repetition time (ms): 2000",
                                         "Echo time (ms): 30",
                                         "Flip angle: 90",
                                         "Number of averages: 1",
                                         "Slice thickness (mm): 3",
                                         "Slice spacing (mm): 3.5",
                                         "Image columns: 4",
                                         "Image rows: 4",
                                         "Voxel size x (mm): 0.9375",
                                         "Voxel size y (mm): 0.9375",
                                         "Number of volumes: 2",
                                         "Number of slices: 3",
                                         "Number of files: 6",
                                     }));
}

// A 384 by 384 image cut into 64 by 64 tiles has 6 tiles a side, hence 36 slices. Each of the
// three files holds a whole volume, so the series has three volumes.
TEST(SeriesInfo, SyngoMosaicAddsTheMosaicLines) {
  testsupport::TempDir dir;
  zel::SyngoMosaicHandler handler;
  for (int i = 1; i <= 3; ++i) {
    testdicom::SyngoMosaic mosaic;
    mosaic.image.instance = i;
    mosaic.image.acquisition = i;
    mosaic.image.rows = mosaic.image.columns = 384;
    // Two different numbers show which one becomes x and which y. The second has eight digits and
    // comes out with seven.
    mosaic.image.pixelSpacing = "2\\0.33333333";
    // The values do not matter to the text, but there must be as many as the matrix declares.
    mosaic.image.pixels.assign(384 * 384, 0);
    // The slice mode in the protocol text supplies the last line: 0x4 is shown as interleaved.
    mosaic.protocol = "sSliceArray.ucMode = 0x4\n";
    std::string path = dir.File("mosaic" + std::to_string(i));
    testdicom::WriteFile(path, testdicom::MakeSyngoMosaic(mosaic));
    handler.AddFile(path.c_str());
  }
  std::vector<std::string> lines = handler.GetStringInfo();
  // Nine lines come before the image columns and ten from there on. The count is asserted first
  // because the code below indexes into the list.
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[5], "Manufacturer: SIEMENS");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 9, lines.end()),
            (std::vector<std::string>{"Image columns: 384", "Image rows: 384", "Voxel size x (mm): 2",
                                      "Voxel size y (mm): 0.3333333", "Number of volumes: 3", "Number of slices: 36",
                                      "Number of files: 3", "Mosaic rows: 64", "Mosaic columns: 64",
                                      "Acquisition order: interleaved"}));
}

// Here the voxel size is scaled to the tile. 512 / 64 gives 8 tiles a side, and 0.46875 * 8 =
// 3.75. The slice count of 16 is less than the 64 tiles that would fit, so it does not follow from
// the grid alone.
TEST(SeriesInfo, NumarisMosaicShowsTileVoxelsAndItsOrderAsItStands) {
  testsupport::TempDir dir;
  testdicom::NumarisMosaic mosaic;
  mosaic.image.rows = mosaic.image.columns = 512;
  mosaic.image.pixelSpacing = "0.46875\\0.46875";
  std::string path = dir.File("mosaic");
  testdicom::WriteFile(path, testdicom::MakeNumarisMosaic(mosaic));
  zel::NumarisMosaicHandler handler;
  handler.AddFile(path.c_str());
  std::vector<std::string> lines = handler.GetStringInfo();
  // Stepping back eight lines from the end needs at least eight lines.
  ASSERT_GE(lines.size(), 8u);
  // The last line keeps its label even though no order text follows it.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 8, lines.end()),
            (std::vector<std::string>{"Voxel size x (mm): 3.75", "Voxel size y (mm): 3.75", "Number of volumes: 1",
                                      "Number of slices: 16", "Number of files: 1", "Mosaic rows: 64",
                                      "Mosaic columns: 64", "Acquisition order: "}));
}

}  // namespace
