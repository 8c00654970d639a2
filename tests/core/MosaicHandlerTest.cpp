// Siemens mosaics cut into slices: tile geometry, slice order of both dialects, and the
// syngo handler's messages and fallbacks.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>

#include "run/ConversionRun.h"
#include "series/MosaicGrid.h"
#include "series/NumarisMosaicHandler.h"
#include "series/SyngoMosaicHandler.h"
#include "support/Messages.h"
#include "support/MosaicImage.h"
#include "support/ScriptedContext.h"
#include "support/TempDir.h"

namespace {

using testdicom::NumarisMosaic;
using testdicom::SyngoMosaic;

// Protocol text with slice mode 0x1, which the handler reads as ascending.
const char* const kAscending = "### ASCCONV BEGIN ###\nsSliceArray.ucMode = 0x1\n### ASCCONV END ###\n";

// A syngo mosaic of `grid` x `grid` numbered tiles of 64 x 64.
SyngoMosaic Syngo(int grid, const std::string& images, const std::string& matrix, const std::string& protocol) {
  // The image count, matrix text and protocol are independent of the real grid, so a test can make
  // them disagree with the pixels.
  SyngoMosaic mosaic;
  testdicom::SetNumberedMosaic(mosaic.image, grid, 64);
  mosaic.imagesInMosaic = images;
  mosaic.matrixText = matrix;
  mosaic.protocol = protocol;
  return mosaic;
}

// Writes the mosaics as mosaic1, mosaic2 and so on, adds them to a new handler in that order and
// returns it. `make` turns a mosaic description into a data set, which lets both dialects share
// this code.
template <typename Handler, typename Mosaic, typename Make>
std::unique_ptr<Handler> Load(const testsupport::TempDir& dir, const std::vector<Mosaic>& mosaics, Make make) {
  auto handler = std::make_unique<Handler>();
  int n = 0;
  for (const Mosaic& mosaic : mosaics) {
    std::string path = dir.File("mosaic" + std::to_string(++n));
    testdicom::WriteFile(path, make(mosaic));
    handler->AddFile(path.c_str());
  }
  return handler;
}

std::unique_ptr<zel::SyngoMosaicHandler> LoadSyngo(const testsupport::TempDir& dir, const std::vector<SyngoMosaic>& m) {
  return Load<zel::SyngoMosaicHandler>(dir, m, testdicom::MakeSyngoMosaic);
}

std::unique_ptr<zel::NumarisMosaicHandler> LoadNumaris(const testsupport::TempDir& dir,
                                                       const std::vector<NumarisMosaic>& m) {
  return Load<zel::NumarisMosaicHandler>(dir, m, testdicom::MakeNumarisMosaic);
}

// The tile numbers of a volume's slices in output order (tile values start at tile * 1000).
template <typename T>
std::vector<int> TileOrder(const zel::Volume<T>& volume) {
  std::vector<int> tiles;
  // The first pixel alone identifies a tile: 7000 / 1000 is tile 7. An empty slice must not get
  // here, since front() needs an element.
  for (const auto& slice : volume.slices) tiles.push_back(slice.second.front() / 1000);
  return tiles;
}

// Both ends are included, and the direction follows from them: Range(0, 2) is 0, 1, 2 and Range(2,
// 0) is 2, 1, 0. Equal ends give one value, so an empty range has to be written as {}.
std::vector<int> Range(int first, int last) {
  std::vector<int> values;
  for (int v = first; first <= last ? v <= last : v >= last; first <= last ? ++v : --v) values.push_back(v);
  return values;
}

// Tiles are numbered along a grid row first. With six per row, tile 7 is row 1, column 1 of the
// grid, and its first pixel is at 64 * 384 + 64 = 24640.
TEST(MosaicGrid, TilesFillTheGridRowByRow) {
  zel::MosaicGrid grid(384, 384, 64, 64);
  EXPECT_EQ(grid.TilesPerGridRow(), 6);
  EXPECT_EQ(grid.Capacity(), 36);
  EXPECT_EQ(grid.TileStart(7), 64u * 384 + 64);  // row 64, column 64
  EXPECT_EQ(grid.TileStart(35), 320u * 384 + 320);
  EXPECT_EQ(zel::MosaicGrid(1368, 1350, 152, 150).Capacity(), 81);
  // Six tiles fit along 384 and five along 320, which makes 30.
  EXPECT_EQ(zel::MosaicGrid(384, 320, 64, 64).Capacity(), 30);
  // A tile wider than the image fits zero times. An empty image also holds no tiles.
  EXPECT_EQ(zel::MosaicGrid(384, 384, 64, 512).Capacity(), 0);
  EXPECT_EQ(zel::MosaicGrid(0, 0, 64, 64).Capacity(), 0);
  // The true product, 4294836225, is more than an int can hold, so the capacity stops at INT_MAX.
  EXPECT_EQ(zel::MosaicGrid(65535, 65535, 1, 1).Capacity(), INT_MAX);  // 65535 * 65535 is no int
}

// The image count decides how many tiles are read, and the protocol decides their order. A count
// of 32 takes tiles 0 to 31 and leaves the last four of the 36 alone.
TEST(SyngoMosaicHandler, CutsA384MosaicInto64Tiles) {
  struct Case {
    const char* images;
    const char* protocol;
    std::vector<int> tiles;
  } cases[] = {
      {"36", kAscending, Range(0, 35)},
      {"32", kAscending, Range(0, 31)},  // the last grid row is partly ignored
      {"36", "sSliceArray.ucImageNumbTra = 1\nsSliceArray.ucMode = 0x4\n", Range(35, 0)},
      {"36", "", Range(0, 35)},  // no protocol: ascending positions
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    SyngoMosaic mosaic = Syngo(6, c.images, "64p*64", c.protocol);
    auto handler = LoadSyngo(dir, {mosaic});
    EXPECT_TRUE(handler->IsMosaic());
    EXPECT_EQ(handler->GetRows(), 64);
    EXPECT_EQ(handler->GetColumns(), 64);
    EXPECT_EQ(handler->GetNumberOfSlices(), static_cast<int>(c.tiles.size()));

    // Tile 35 starts at 35000, which a signed 16-bit pixel could not hold.
    zel::VolumeMap<unsigned short> volumes;
    handler->GetVolumes(volumes);
    ASSERT_EQ(volumes.size(), 1u);
    const zel::Volume<unsigned short>& volume = volumes.begin()->second;
    EXPECT_EQ(volume.rows, 64);
    EXPECT_EQ(volume.columns, 64);
    EXPECT_EQ(TileOrder(volume), c.tiles) << c.images << " " << c.protocol;
    // Keys are k * dz with dz the slice thickness 3.
    EXPECT_EQ(volume.slices.begin()->first, 3.0f);
    // k starts at 1, so 36 slices have the keys 3 to 108, and 32 slices end at 96. These small
    // multiples of 3 are exact as floats and can be compared directly.
    EXPECT_EQ(volume.slices.rbegin()->first, 3.0f * c.tiles.size());

    auto tiles = testdicom::NumberedTiles(36, 64, 64);
    // Compares whole tiles, since a cut with a wrong row stride could still get the first pixel
    // right.
    for (const auto& slice : volume.slices) {
      int tile = slice.second.front() / 1000;
      EXPECT_EQ(slice.second, tiles[tile]) << "tile " << tile;
    }
  }
}

// Without a "p" the first number gives the columns and the second the rows: 128*96 is 96 rows by
// 128 columns. With a "p" after the first number, the second gives both, so 80p*64 is 64 x 64. The
// text "*" has no number at all and ends up at 64 x 64.
TEST(SyngoMosaicHandler, TileSizeFromTheMatrixText) {
  struct Case {
    const char* matrix;
    int rows;
    int columns;
  } cases[] = {
      {"64p*64", 64, 64}, {"64*64", 64, 64}, {"80p*64", 64, 64}, {"128*96", 96, 128},
      {"96 p*128", 128, 128}, {"64", 64, 64}, {"*", 64, 64},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    auto handler = LoadSyngo(dir, {Syngo(1, "1", c.matrix, "")});
    EXPECT_EQ(handler->GetRows(), c.rows) << c.matrix;
    EXPECT_EQ(handler->GetColumns(), c.columns) << c.matrix;
  }
}

// Spaces around the equals sign and lines before the entry do not matter. A mode without a name of
// its own comes back as its text, 0x8, while an entry without a value counts as not found.
TEST(SyngoMosaicHandler, AcquisitionOrderFromTheProtocol) {
  struct Case {
    const char* protocol;
    const char* order;
  } cases[] = {
      {"sSliceArray.ucMode = 0x1\n", "ascending"},
      {"sSliceArray.ucMode =     0x2\n", "descending"},
      {"a = 1\nsSliceArray.ucMode                       = 0x4\n", "interleaved"},
      {"sSliceArray.ucMode = 0x8\n", "0x8"},
      {"sSliceArray.lSize = 36\n", "not found"},
      {"sSliceArray.ucMode\n", "not found"},
      {"", "not found"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    auto handler = LoadSyngo(dir, {Syngo(1, "1", "64p*64", c.protocol)});
    EXPECT_EQ(handler->GetAcquisitionOrder(), c.order) << c.protocol;
  }
}

// A missing item and an item without a value have different messages but the same fallbacks, one
// slice and 64 x 64 tiles.
TEST(SyngoMosaicHandler, MissingCsaItemsAreReportedWithFallbacks) {
  testsupport::TempDir dir;
  SyngoMosaic missing = Syngo(1, "", "", "");
  auto noItems = LoadSyngo(dir, {missing});
  testsupport::Messages log;
  // The getters report as they run, so the order of these three calls is the order of the
  // messages. Rows and columns each look up the matrix text, which is why its message appears
  // twice.
  EXPECT_EQ(noItems->GetNumberOfSlices(), 1);
  EXPECT_EQ(noItems->GetRows(), 64);
  EXPECT_EQ(noItems->GetColumns(), 64);
  // Messages from the getters are held with the series files until someone takes them.
  log.Add(noItems->GetSeriesFiles().Held().Take());
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Unable to find number of slices",
                                                    "Unable to find acquisition matrix text: using 64*64",
                                                    "Unable to find acquisition matrix text: using 64*64"}));

  // Items present without a value.
  testsupport::TempDir emptyDir;
  testdicom::DataSet data = testdicom::MakeSyngoMosaic(missing);
  testdicom::CsaHeader header;
  // Both items are there with an empty list of values, which takes the "not provided" path.
  header.Add("NumberOfImagesInMosaic", {}).Add("AcquisitionMatrixText", {});
  testdicom::AddCsaHeaders(data, header.Encode(), "");
  std::string path = emptyDir.File("mosaic");
  testdicom::WriteFile(path, data);
  zel::SyngoMosaicHandler empty;
  empty.AddFile(path.c_str());
  log.Clear();
  EXPECT_EQ(empty.GetNumberOfSlices(), 1);
  EXPECT_EQ(empty.GetRows(), 64);
  EXPECT_EQ(empty.GetColumns(), 64);
  log.Add(empty.GetSeriesFiles().Held().Take());
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Number of slices not provided",
                                                    "Acquisition matrix text not provided: using 64*64",
                                                    "Acquisition matrix text not provided: using 64*64"}));
}

// Trailing spaces are accepted, but the rest of the text has to be one number: "4 8" is not read
// as 4. A rejected text is quoted in the message together with its file, and one slice is used.
TEST(SyngoMosaicHandler, NumberOfImagesIsReadDespiteItsPadding) {
  struct Case {
    const char* text;
    int slices;
    bool error;
  } cases[] = {{"48      ", 48, false}, {"9", 9, false}, {"4 8", 1, true}, {"many", 1, true}};
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    auto handler = LoadSyngo(dir, {Syngo(1, c.text, "64p*64", "")});
    testsupport::Messages log;
    EXPECT_EQ(handler->GetNumberOfSlices(), c.slices) << c.text;
    log.Add(handler->GetSeriesFiles().Held().Take());
    std::vector<std::string> errors;
    if (c.error)
      errors.push_back(dir.File("mosaic1") + ": number of images in mosaic \"" + c.text +
                       "\" is not a number; using 1 slice");
    EXPECT_EQ(log.Errors(), errors);
  }
}

// The image size limits the count, not the other way round. 384 x 320 holds 6 * 5 = 30 tiles of
// 64, so six of the 36 announced are dropped. A 512 tile does not fit at all, which leaves a
// volume without slices rather than no volume.
TEST(SyngoMosaicHandler, GeometryTheImageCannotHoldReadsOnlyWholeTiles) {
  struct Case {
    int rows;
    int columns;
    const char* matrix;
    std::vector<int> tiles;
    const char* error;
  } cases[] = {
      {384, 320, "64p*64", Range(0, 29),
       "Series 1.2.3.4.5: a 384 x 320 mosaic holds 30 whole tiles of 64 x 64, not 36; only those are read"},
      {385, 384, "512p*512", {},
       "Series 1.2.3.4.5: a 385 x 384 mosaic holds 0 whole tiles of 512 x 512, not 36; only those are read"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    SyngoMosaic mosaic = Syngo(6, "36", c.matrix, kAscending);
    mosaic.image.rows = static_cast<uint16_t>(c.rows);
    mosaic.image.columns = static_cast<uint16_t>(c.columns);
    // The pixel data have to match the new size, or the file would disagree with its own rows and
    // columns.
    mosaic.image.pixels.resize(size_t(c.rows) * c.columns);
    auto handler = LoadSyngo(dir, {mosaic});
    testsupport::Messages log;
    // Only the number of slices is compared, so it does not matter that tile values above 255 do
    // not fit this pixel type.
    zel::VolumeMap<unsigned char> volumes;
    log.Add(handler->GetVolumes(volumes));
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes.begin()->second.slices.size(), c.tiles.size()) << c.matrix;
    EXPECT_EQ(log.Errors(), std::vector<std::string>{c.error});
  }
}

// Two mosaics of the same acquisition share a volume key, so one replaces the other and three
// files make two volumes. The file with the later path is kept, and the log says how many were set
// aside.
TEST(SyngoMosaicHandler, TwoMosaicsWithOneKeyKeepTheLaterPath) {
  testsupport::TempDir dir;
  SyngoMosaic first = Syngo(2, "4", "64p*64", kAscending);
  SyngoMosaic second = first;
  second.image.instance = 2;
  // The offset of 500 marks the second mosaic, so the first pixel of the kept volume shows which
  // file it came from.
  for (auto& value : second.image.pixels) value = static_cast<uint16_t>(value + 500);
  // Copied from the first mosaic, whose pixels have no offset; the different acquisition number
  // gives it a key of its own.
  SyngoMosaic other = first;
  other.image.instance = 3;
  other.image.acquisition = 2;
  auto handler = LoadSyngo(dir, {first, second, other});
  EXPECT_EQ(handler->GetNumberOfVolumes(), 2);

  testsupport::Messages log;
  testsupport::ScriptedContext context({}, zel::OverwriteAnswer::No, &log);
  zel::ConversionRun run(context);
  zel::SeriesRun series(run, "");
  zel::VolumeMap<short> volumes;
  handler->GetVolumes(volumes, series);

  ASSERT_EQ(volumes.size(), 2u);
  const zel::Volume<short>& kept = volumes.begin()->second;
  ASSERT_EQ(kept.slices.size(), 4u);
  EXPECT_EQ(kept.slices.begin()->second.front(), 500);  // "mosaic2" sorts after "mosaic1"
  EXPECT_EQ(volumes.rbegin()->second.slices.begin()->second.front(), 0);
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>{
                "Series 1.2.3.4.5: 1 file set aside in volume 1 (a later file has the same volume key)"});
  EXPECT_EQ(log.Statuses(), (std::vector<std::string>{"Reading series 1.2.3.4.5"}));
  // Reading mosaics this way does not yield, unlike the plain reader, which yields after each
  // file.
  EXPECT_EQ(context.Yields(), 0);
}

// A Numaris mosaic of 3 x 3 numbered tiles of 64 x 64 holding `slices` slices.
NumarisMosaic Numaris(const std::string& slices, const std::string& order) {
  NumarisMosaic mosaic;
  testdicom::SetNumberedMosaic(mosaic.image, 3, 64);
  mosaic.slices = slices;
  mosaic.order = order;
  return mosaic;
}

// Positions are multiples of the slice thickness 3, and the output runs through them upwards.
// INTERLEAVED with five slices puts tiles 0 to 4 at slices 5, 3, 1, 4, 2, so tile 2 at position 3
// comes out first. DECREASING starts tile 0 at 3. The other texts, lower-case "interleaved" among
// them, start tile 0 at the far end, so the order has to match in case.
TEST(NumarisMosaicHandler, SliceOrderFollowsTheOrderOfSlices) {
  struct Case {
    const char* order;
    const char* slices;
    std::vector<float> positions;  // of tiles 0, 1, ...
    std::vector<int> tiles;        // in output order
  } cases[] = {
      {"INTERLEAVED", "5", {15, 9, 3, 12, 6}, {2, 4, 1, 3, 0}},
      {"INTERLEAVED", "6", {18, 12, 6, 15, 9, 3}, {5, 2, 4, 1, 3, 0}},
      {"DECREASING", "5", {3, 6, 9, 12, 15}, {0, 1, 2, 3, 4}},
      {"ASCENDING", "5", {15, 12, 9, 6, 3}, {4, 3, 2, 1, 0}},
      {"interleaved", "5", {15, 12, 9, 6, 3}, {4, 3, 2, 1, 0}},
      {"", "5", {15, 12, 9, 6, 3}, {4, 3, 2, 1, 0}},
      {"", "", {}, {}},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    auto handler = LoadNumaris(dir, {Numaris(c.slices, c.order)});
    EXPECT_EQ(handler->GetAcquisitionOrder(), c.order);
    EXPECT_EQ(handler->GetSlicePositions(), c.positions) << c.order << " " << c.slices;
    zel::VolumeMap<unsigned short> volumes;
    handler->GetVolumes(volumes);
    // A mosaic without a slice count still makes a volume, one that has no slices.
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(TileOrder(volumes.begin()->second), c.tiles) << c.order << " " << c.slices;
  }
}

// The 512 image is 8 tiles of 64 wide, so the voxel size is 8 * 0.46875 = 3.75.
TEST(NumarisMosaicHandler, GeometryFromTheNumarisElements) {
  testsupport::TempDir dir;
  NumarisMosaic mosaic;
  mosaic.image.rows = mosaic.image.columns = 512;
  mosaic.image.pixelSpacing = "0.46875\\0.46875";
  mosaic.image.sliceThickness = "4";
  testdicom::DataSet data = testdicom::MakeNumarisMosaic(mosaic);
  // This element adds to the slice thickness: 4 + 1 gives the 5 expected for the third voxel size.
  data.Text(0x0018, 0x0088, "DS", "1");
  std::string path = dir.File("mosaic");
  testdicom::WriteFile(path, data);
  zel::NumarisMosaicHandler handler;
  handler.AddFile(path.c_str());
  EXPECT_EQ(handler.GetRows(), 64);
  EXPECT_EQ(handler.GetColumns(), 64);
  EXPECT_EQ(handler.GetNumberOfSlices(), 16);
  EXPECT_EQ(handler.GetVoxelSize(), (std::vector<float>{3.75f, 3.75f, 5}));
  EXPECT_TRUE(handler.IsMosaic());
}

// A count of 2000000000 slices is held to what the first file can hold: one pixel of the image,
// and one byte of the file, per slice. The slice positions and the per-slice outputs are
// sized by that count.
TEST(MosaicHandlers, ACountTheImageCannotHoldIsHeldToIt) {
  testsupport::TempDir syngoDir, numarisDir;
  auto syngo = LoadSyngo(syngoDir, {Syngo(6, "2000000000", "64p*64", kAscending)});
  auto numarisHandler = LoadNumaris(numarisDir, {Numaris("2000000000", "INTERLEAVED")});
  struct Case {
    zel::MosaicHandler* handler;
    int slices;
    const char* error;
  } cases[] = {
      {syngo.get(), 384 * 384,
       "Series 1.2.3.4.5: a 384 x 384 mosaic holds 36 whole tiles of 64 x 64, not 147456; only those are read"},
      {numarisHandler.get(), 192 * 192,
       "Series 1.2.3.4.5: a 192 x 192 mosaic holds 9 whole tiles of 64 x 64, not 36864; only those are read"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.handler->GetNumberOfSlices(), c.slices);
    EXPECT_EQ(c.handler->GetSlicePositions().size(), static_cast<size_t>(c.slices));
    // Empties the held messages after the getters ran, before the log that is compared below is
    // filled.
    c.handler->GetSeriesFiles().Held().Take();
    testsupport::Messages log;
    zel::VolumeMap<unsigned short> volumes;
    log.Add(c.handler->GetVolumes(volumes));
    ASSERT_EQ(volumes.size(), 1u);
    // The held count is still far above the number of tiles, so reading cuts it again, to 6 * 6 =
    // 36 and 3 * 3 = 9.
    EXPECT_EQ(volumes.begin()->second.slices.size(), c.slices == 384 * 384 ? 36u : 9u);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{c.error});
  }

  // An image larger than the file: the file's size holds the count.
  testsupport::TempDir small;
  SyngoMosaic huge = Syngo(1, "2000000000", "1*1", kAscending);
  // Claims more than four billion pixels, above the requested count, while the pixel data stay
  // those of one 64 x 64 tile. The pixel limit therefore does not help, and the file size must.
  huge.image.rows = huge.image.columns = 65535;
  auto hugeHandler = LoadSyngo(small, {huge});
  const auto size = std::filesystem::file_size(small.File("mosaic1"));
  // Confirms that the file is small, below 1 MiB, so its size is the tighter limit and fits an int
  // in the cast below.
  ASSERT_LT(size, 1u << 20);
  ASSERT_EQ(hugeHandler->GetNumberOfSlices(), static_cast<int>(size));
  EXPECT_EQ(hugeHandler->GetSlicePositions().size(), size);
}

}  // namespace
