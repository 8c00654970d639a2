// Mosaics of the syngo MR releases after 2004A: recognition by the CSA mosaic count, the
// protocol in "MrPhoenixProtocol", decimal slice modes and tiles from the mosaic grid.
#include <gtest/gtest.h>

#include <memory>

#include "series/SeriesHandlerFactory.h"
#include "series/SeriesKind.h"
#include "series/SyngoMosaicHandler.h"
#include "support/Messages.h"
#include "support/MosaicImage.h"
#include "support/TempDir.h"

namespace {

using testdicom::DataSet;
using testdicom::SyngoMosaic;

// The counts are text, as the CSA header stores them, so a case can pass padding, nothing at all
// or "n/a". The blank 384 x 384 image suits 36 tiles of 64 x 64; cases that need other pixels or
// sizes replace them afterwards.
SyngoMosaic Mosaic(const std::string& version, const std::string& images) {
  SyngoMosaic mosaic;
  mosaic.softwareVersion = version;
  mosaic.imagesInMosaic = images;
  mosaic.image.rows = mosaic.image.columns = 384;
  mosaic.image.pixels.assign(384 * 384, 0);
  return mosaic;
}

// The data set with a series header holding "MrProtocol" (as given; "" for an empty
// text) and "MrPhoenixProtocol" (left out when empty).
DataSet WithProtocols(const SyngoMosaic& mosaic, const std::string& protocol, const std::string& phoenix) {
  DataSet data = testdicom::MakeSyngoMosaic(mosaic);
  // Both CSA headers are handed over together below, so the mosaic count and the matrix text have
  // to be put into this image header again.
  testdicom::CsaHeader image;
  image.Add("NumberOfImagesInMosaic", {mosaic.imagesInMosaic}, 5).Add("AcquisitionMatrixText", {mosaic.matrixText}, 5);
  testdicom::CsaHeader series;
  series.Add("MrProtocolVersion", {"41340006"}, 5).Add("MrProtocol", {protocol}, 0, "UN");
  if (!phoenix.empty()) series.Add("MrPhoenixProtocol", {phoenix}, 0, "UN");
  testdicom::AddCsaHeaders(data, image.Encode(), series.Encode());
  return data;
}

DataSet WithoutCsa(DataSet data) {
  // Element 0x0010 reserves the private block 0x1000 to 0x10FF, and the other four lie in that
  // block. The data set is taken by value, so the caller's copy keeps its headers.
  for (uint16_t element : {0x0010, 0x1008, 0x1010, 0x1018, 0x1020}) data.Remove(0x0029, element);
  return data;
}

// For the later releases a readable count above 1 gives kind 6, and a count that is 1, missing or
// not a number gives kind 0 with a message. The 2004A file is kind 6 even without CSA headers.
TEST(SyngoReleases, AMosaicIsRecognisedByItsMosaicCount) {
  struct Case {
    const char* what;
    DataSet data;
    int kind;
    bool error;
  } cases[] = {
      {"B17 with 48 images", testdicom::MakeSyngoMosaic(Mosaic("syngo MR B17", "48      ")), 6, false},
      {"B13 4VB13A", testdicom::MakeSyngoMosaic(Mosaic("syngo MR B13 4VB13A", "36")), 6, false},
      {"E11 with one image: already cut into slices", testdicom::MakeSyngoMosaic(Mosaic("syngo MR E11", "1")), 0,
       true},
      {"D13 without a mosaic count", testdicom::MakeSyngoMosaic(Mosaic("syngo MR D13D", "")), 0, true},
      {"B17 without CSA headers", WithoutCsa(testdicom::MakeSyngoMosaic(Mosaic("syngo MR B17", "48"))), 0, true},
      {"B17 with a count that is no number", testdicom::MakeSyngoMosaic(Mosaic("syngo MR B17", "n/a")), 0, true},
      {"4VA without CSA headers keeps kind 6",
       WithoutCsa(testdicom::MakeSyngoMosaic(Mosaic("syngo MR 2004A 4VA25A", "36"))), 6, false},
      {"syngo MR with VA13 is Numaris", testdicom::MakeSyngoMosaic(Mosaic("syngo MR VA13", "36")), 0, false},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    std::string path = testdicom::WriteFile(dir.File("mosaic"), c.data);
    zel::ProblemList said;
    EXPECT_EQ(zel::GetSeriesKind(path.c_str(), said), c.kind) << c.what;
    // Finding the kind stays silent even where a message is expected; that message is held by the
    // files of the handler created below, where it is read once.
    EXPECT_TRUE(said.Take().empty()) << c.what;
    testsupport::Messages log;
    std::unique_ptr<zel::SeriesHandler> handler(zel::CreateSeriesHandler(path.c_str()));
    log.Add(handler->GetSeriesFiles().Held().Take());
    EXPECT_EQ(handler->IsMosaic(), c.kind == 6) << c.what;
    std::vector<std::string> errors;
    if (c.error)
      errors.push_back(path + ": mosaic image without a usable Siemens CSA header; converted as a single image");
    EXPECT_EQ(log.Errors(), errors) << c.what;
  }
}

// Where the count is missing, the 384 x 384 picture is kept whole as one slice and not cut into 36
// tiles.
TEST(SyngoReleases, AMosaicWithoutItsCountIsConvertedAsOneImage) {
  testsupport::TempDir dir;
  std::string path =
      testdicom::WriteFile(dir.File("mosaic"), WithoutCsa(testdicom::MakeSyngoMosaic(Mosaic("syngo MR B17", "36"))));
  std::unique_ptr<zel::SeriesHandler> handler(zel::CreateSeriesHandler(path.c_str()));
  handler->AddFile(path.c_str());
  zel::VolumeMap<unsigned short> volumes;
  handler->GetVolumes(volumes);
  // Has to end the test on failure, because begin() is dereferenced next.
  ASSERT_EQ(volumes.size(), 1u);
  const zel::Volume<unsigned short>& volume = volumes.begin()->second;
  EXPECT_EQ(volume.rows, 384);
  EXPECT_EQ(volume.columns, 384);
  ASSERT_EQ(volume.slices.size(), 1u);
  EXPECT_EQ(volume.slices.begin()->second.size(), 384u * 384);

  // A 2004A file keeps the messages of its handler.
  std::string old = dir.File("old");
  testdicom::WriteFile(old, WithoutCsa(testdicom::MakeSyngoMosaic(Mosaic("syngo MR 2004A 4VA25A", "36"))));
  testsupport::Messages log;
  std::unique_ptr<zel::SeriesHandler> syngo(zel::CreateSeriesHandler(old.c_str()));
  syngo->AddFile(old.c_str());
  // One slice is the fallback when the count cannot be found. The messages are taken after this
  // call, so that they include whatever AddFile or the query reported.
  EXPECT_EQ(syngo->GetNumberOfSlices(), 1);
  log.Add(syngo->GetSeriesFiles().Held().Take());
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Unable to find number of slices"});
}

// Mode 1 is ascending, 2 descending and 4 interleaved, in decimal or hexadecimal; another value is
// returned as written. The 2004A rows cut the value to three characters, so "0x10" becomes "0x1"
// and counts as ascending, while "4  " keeps its blanks and matches no mode.
TEST(SyngoReleases, TheProtocolTextAndItsSliceMode) {
  struct Case {
    const char* version;
    std::string protocol;
    std::string phoenix;
    const char* order;
    // Set where the protocol text in use has ucImageNumbTra = 1. The B17 row with both protocols
    // has that line only in the one passed over, so its tiles keep their order.
    bool reversed;
  } cases[] = {
      {"syngo MR B17", "", "sSliceArray.ucMode                       = 0x2\n", "descending", false},
      {"syngo MR B13 4VB13A", "", "sSliceArray.ucMode = 0x1\n", "ascending", false},
      {"syngo MR D13D", "", "sSliceArray.ucImageNumbTra = 1\nsSliceArray.ucMode\t=\t1\n", "ascending", true},
      {"syngo MR E11", "", "sSliceArray.ucMode\t = \t4\r\n", "interleaved", false},
      {"syngo MR E11", "", "sSliceArray.ucMode = 2", "descending", false},
      {"syngo MR E11", "", "sSliceArray.ucMode = 0x8\n", "0x8", false},
      {"syngo MR E11", "", "sSliceArray.ucMode = 0x10\n", "0x10", false},
      {"syngo MR E11", "", "sSliceArray.ucMode = \t\n", "not found", false},
      {"syngo MR E11", "", "", "not found", false},
      // A non-empty "MrProtocol" is used as it stands.
      {"syngo MR B17", "sSliceArray.ucMode = 0x4\n", "sSliceArray.ucImageNumbTra = 1\nsSliceArray.ucMode = 0x1\n",
       "interleaved", false},
      // 2004A: "MrProtocol" only, the three characters after the blanks.
      {"syngo MR 2004A 4VA25A", "sSliceArray.ucMode = 0x10\n", "", "ascending", false},
      {"syngo MR 2004A 4VA25A", "sSliceArray.ucMode =\t0x1\n", "", "\t0x", false},
      {"syngo MR 2004A 4VA25A", "sSliceArray.ucMode = 4  \n", "", "4  ", false},
      {"syngo MR 2004A 4VA25A", "", "sSliceArray.ucImageNumbTra = 1\nsSliceArray.ucMode = 0x4\n", "not found",
       false},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    SyngoMosaic mosaic = Mosaic(c.version, "4");
    // Two tiles a side match the count of "4". The handler is created directly here, so how a
    // mosaic is recognised plays no part.
    testdicom::SetNumberedMosaic(mosaic.image, 2, 64);
    zel::SyngoMosaicHandler handler;
    handler.AddFile(testdicom::WriteFile(dir.File("mosaic"), WithProtocols(mosaic, c.protocol, c.phoenix)).c_str());
    EXPECT_EQ(handler.GetAcquisitionOrder(), c.order) << c.version << ": " << c.phoenix;
    zel::VolumeMap<unsigned short> volumes;
    handler.GetVolumes(volumes);
    std::vector<int> tiles;
    // Dividing a slice's first value by 1000 gives the number of the tile it was cut from: 2000 to
    // 2999 is tile 2. The loop follows the volume's slice order, so the list shows where each tile
    // went.
    for (const auto& slice : volumes.begin()->second.slices) tiles.push_back(slice.second.front() / 1000);
    EXPECT_EQ(tiles, c.reversed ? (std::vector<int>{3, 2, 1, 0}) : (std::vector<int>{0, 1, 2, 3}))
        << c.version << ": " << c.phoenix;
  }
}

// The grid has the smallest side whose square holds the count: 81 images need 9, so 1368 / 9 = 152
// rows and 1350 / 9 = 150 columns. 48 images need 7, giving 896 / 7 = 128, and 32 or 35 need 6.
// Where the grid cannot be used the matrix text decides, and "96*128" then means 128 rows and 96
// columns.
TEST(SyngoReleases, TilesFromTheSmallestSquareGrid) {
  struct Case {
    const char* version;
    int rows;
    int columns;
    const char* images;
    const char* matrix;
    int tileRows;
    int tileColumns;
  } cases[] = {
      {"syngo MR E11", 1368, 1350, "81", "152p*150", 152, 150},  // the text rule would give 150 x 150
      {"syngo MR E11", 1440, 720, "64", "180*90", 180, 90},      // the text rule would swap them
      {"syngo MR B17", 896, 896, "48", "128p*128", 128, 128},
      {"syngo MR B17", 384, 384, "35", "64*64", 64, 64},
      {"syngo MR 2004A 4VA25A", 384, 384, "36", "64p*64", 64, 64},
      {"syngo MR 2004A 4VA25A", 384, 384, "32", "64p*64", 64, 64},
      {"syngo MR B17", 386, 384, "36", "64p*64", 64, 64},   // 386 rows do not divide by 6: the text decides
      {"syngo MR B17", 384, 384, "1", "96*128", 128, 96},    // fewer than 2 images: the text decides
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    SyngoMosaic mosaic = Mosaic(c.version, c.images);
    mosaic.matrixText = c.matrix;
    mosaic.image.rows = static_cast<uint16_t>(c.rows);
    mosaic.image.columns = static_cast<uint16_t>(c.columns);
    // The pixels have to be sized again, since Mosaic filled them for 384 x 384.
    mosaic.image.pixels.assign(size_t(c.rows) * c.columns, 0);
    zel::SyngoMosaicHandler handler;
    handler.AddFile(testdicom::WriteFile(dir.File("mosaic"), testdicom::MakeSyngoMosaic(mosaic)).c_str());
    EXPECT_EQ(handler.GetRows(), c.tileRows) << c.rows << " x " << c.columns << " " << c.matrix;
    EXPECT_EQ(handler.GetColumns(), c.tileColumns) << c.rows << " x " << c.columns << " " << c.matrix;
  }
}

}  // namespace
