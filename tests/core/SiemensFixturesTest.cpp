// Real scanner series from ../shared/fixtures, checked against what nibabel (and pydicom,
// through facts.json) report for the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "series/SeriesHandlerFactory.h"
#include "series/SyngoMosaicHandler.h"
#include "support/Command.h"
#include "support/Facts.h"
#include "support/Messages.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The fixtures live outside the project, so their absence skips these tests instead of failing
// them. One folder is probed on behalf of the rest.
class SiemensFixtures : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the tests can take the folders for
    // granted.
    if (testsupport::LoadFacts("mosaic_siemens_b17_ax_asc35").empty())
      GTEST_SKIP() << "no ../shared/fixtures beside the project";
  }
};

// The files of a fixture folder in byte-wise order, as the handler sorts them.
std::vector<std::string> Files(const std::string& folder) {
  std::vector<std::string> paths;
  // The paths are kept as strings, so the sort compares characters and not path components.
  for (const testsupport::FileFacts& file : testsupport::LoadFacts(folder)) paths.push_back(file.path.string());
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The first path after sorting picks the handler class, and then all the files are added, that one
// included. The folder must hold at least one file, since front() on an empty list is undefined.
std::unique_ptr<zel::SeriesHandler> Load(const std::string& folder) {
  std::vector<std::string> paths = Files(folder);
  std::unique_ptr<zel::SeriesHandler> handler(zel::CreateSeriesHandler(paths.front().c_str()));
  for (const std::string& path : paths) handler->AddFile(path.c_str());
  return handler;
}

// The order text the slice mode in facts.json stands for.
std::string OrderOf(const testsupport::FileFacts& file) {
  // The mode may be written in hexadecimal or decimal form. An unknown mode is returned as it
  // stands, so a failed comparison shows its value.
  std::string mode = file.Field("MrPhoenixProtocol_ucMode");
  if (mode.empty()) return "not found";
  if (mode == "0x1" || mode == "1") return "ascending";
  if (mode == "0x2" || mode == "2") return "descending";
  if (mode == "0x4" || mode == "4") return "interleaved";
  return mode;
}

// Rows, columns and slices, in that order. A missing list makes at() throw, which fails the test
// rather than comparing against nothing.
std::vector<int> Shape(const testsupport::FileFacts& file) {
  std::vector<int> shape;
  for (const std::string& value : file.lists.at("nibabel_volume_shape")) shape.push_back(std::stoi(value));
  return shape;
}

// Both mosaic tests run over these folders, and the first of them requires SyngoMosaicHandler for
// each.
const char* const kMosaics[] = {
    "mosaic_siemens_b17_ax_asc35",    "mosaic_siemens_b17_dwi_full",      "mosaic_siemens_b17_rest_32of36",
    "mosaic_siemens_d13_ep2d_asc_hf", "mosaic_siemens_e11_dwi_nonsquare", "mosaic_siemens_vb13a_fmri",
};

// The facts of one file stand for the shape and the order of its whole folder. The number of files
// must equal the number of volumes, because one mosaic holds a complete volume.
TEST_F(SiemensFixtures, MosaicGeometryAndOrderMatchNibabel) {
  for (const char* folder : kMosaics) {
    testsupport::Messages log;
    auto handler = Load(folder);
    ASSERT_NE(dynamic_cast<zel::SyngoMosaicHandler*>(handler.get()), nullptr) << folder;
    std::vector<testsupport::FileFacts> facts = testsupport::LoadFacts(folder);
    const testsupport::FileFacts& first = facts.front();
    std::vector<int> shape = Shape(first);
    EXPECT_EQ(handler->GetRows(), shape[0]) << folder;
    EXPECT_EQ(handler->GetColumns(), shape[1]) << folder;
    EXPECT_EQ(handler->GetNumberOfSlices(), shape[2]) << folder;
    EXPECT_EQ(handler->GetNumberOfVolumes(), static_cast<int>(facts.size())) << folder;
    std::vector<std::string> info = handler->GetStringInfo();
    EXPECT_EQ(info.back(), "Acquisition order: " + OrderOf(first)) << folder;
    // The list ends with mosaic rows, mosaic columns and acquisition order, so the third line from
    // the end is the rows.
    EXPECT_EQ(info[info.size() - 3], "Mosaic rows: " + std::to_string(shape[0])) << folder;
    // Loading and describing the series must leave no warning among the held messages.
    log.Add(handler->GetSeriesFiles().Held().Take());
    EXPECT_EQ(log.Errors(), std::vector<std::string>()) << folder;
  }
}

// The script gets the files of all the folders in one call, so Python starts only once. It answers
// with a line for each file (name, rows, columns, slices, pixel note) and leaves the voxels in a
// .raw file in the output folder. The handlers' slices are then compared with those voxels.
TEST_F(SiemensFixtures, MosaicVoxelsEqualNibabelsVolumes) {
  std::vector<std::string> paths;
  for (const char* folder : kMosaics)
    for (const std::string& path : Files(folder)) paths.push_back(path);
  testsupport::TempDir out;
  // The source folder is joined to the script path as a string literal at compile time. Each path
  // is quoted, since the command is passed as one text.
  std::string command = "/usr/bin/python3 " +
                        testsupport::Quote(TESSARY_SOURCE_DIR "/tests/support/nibabel_mosaic.py") + " " +
                        testsupport::Quote(out.Path().string());
  for (const std::string& path : paths) command += " " + testsupport::Quote(path);
  std::istringstream answers(testsupport::RunCommand(command));
  std::map<std::string, std::string> lines;
  // The file name up to the first blank is the key. File names must therefore be unique across the
  // folders, as two equal names would share an entry and fail the count below.
  for (std::string line; std::getline(answers, line);) lines[line.substr(0, line.find(' '))] = line;
  ASSERT_EQ(lines.size(), paths.size()) << "nibabel did not answer for every file";

  for (const char* folder : kMosaics) {
    auto handler = Load(folder);
    zel::VolumeMap<unsigned short> volumes;
    handler->GetVolumes(volumes);
    // When this field is present the tiles run against the slice order. With 36 slices, slice 0 is
    // then compared with tile 35 and slice 35 with tile 0.
    const bool reversed =
        testsupport::LoadFacts(folder).front().Field("MrPhoenixProtocol_has_ucImageNumbTra") == "true";
    for (const auto& [path, id] : handler->GetSeriesFiles().files) {
      std::string name = fs::path(path).filename().string();
      std::istringstream line(lines[name]);
      std::string ignored, pixels;
      int rows = 0, columns = 0, slices = 0;
      line >> ignored >> rows >> columns >> slices >> pixels;
      if (pixels == "no-pixels") {
        // A file without pixel data cannot back the image it declares: its series is refused.
        EXPECT_TRUE(volumes.empty()) << name;
        continue;
      }
      // The file table gives the volume key of each path. at() throws when that volume was not
      // read, where operator[] would quietly create an empty one.
      const zel::Volume<unsigned short>& volume = volumes.at(id);
      EXPECT_EQ(volume.rows, rows) << name;
      EXPECT_EQ(volume.columns, columns) << name;
      ASSERT_EQ(volume.slices.size(), static_cast<size_t>(slices)) << name;

      std::ifstream raw(out.File(name + ".raw"), std::ios::binary);
      // The conversion to size_t comes first, so the product is not computed in int.
      std::vector<unsigned short> expected(size_t(rows) * columns * slices);
      raw.read(reinterpret_cast<char*>(expected.data()), static_cast<std::streamsize>(expected.size() * 2));
      // The stream fails if the file is shorter than the declared shape needs, at two bytes a
      // voxel.
      ASSERT_TRUE(raw) << name;
      int k = 0;
      for (const auto& slice : volume.slices) {
        int tile = reversed ? slices - 1 - k : k;
        auto begin = expected.begin() + static_cast<std::ptrdiff_t>(size_t(tile) * rows * columns);
        // The form of std::equal with four iterators also compares the lengths, so a slice with
        // too few pixels fails too.
        EXPECT_TRUE(std::equal(slice.second.begin(), slice.second.end(), begin, begin + rows * columns))
            << name << " slice " << k << " (tile " << tile << ")";
        ++k;
      }
    }
  }
}

TEST_F(SiemensFixtures, PlainSeriesGroupAsTheirFilesSay) {
  testsupport::Messages log;
  // GE EPI: 16 time points told apart by the Temporal Position Identifier alone.
  auto ge = Load("plain_ge_epi_16vol_TPI");
  EXPECT_FALSE(ge->IsMosaic());
  EXPECT_EQ(ge->GetNumberOfVolumes(), 16);
  EXPECT_EQ(ge->GetNumberOfSlices(), 8);
  zel::VolumeMap<short> geVolumes;
  log.Add(ge->GetVolumes(geVolumes));
  // The volumes must come out in the order of their identifiers, 1, 2, 3 and so on, with no gap.
  int temporal = 1;
  for (const auto& [id, volume] : geVolumes) {
    EXPECT_EQ(id.temporalPositionId, temporal++);
    EXPECT_EQ(volume.slices.size(), 8u);
  }

  // Siemens multi-echo: syngo MR B17 with a CSA header but no mosaic: plain, one volume per echo.
  auto echoes = Load("plain_siemens_b17_multiecho");
  EXPECT_FALSE(echoes->IsMosaic());
  zel::VolumeMap<unsigned short> echoVolumes;
  log.Add(echoes->GetVolumes(echoVolumes));
  // The counts are listed in map order, so the first entry belongs to the first echo.
  std::vector<size_t> slices;
  for (const auto& volume : echoVolumes) slices.push_back(volume.second.slices.size());
  EXPECT_EQ(slices, (std::vector<size_t>{3, 2, 2}));
  // Its first echo's slices lie 10.5 and 21 mm apart: written as an even stack, and said so.
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Warning: series "
                                                   "1.3.12.2.1107.5.2.32.35139.201012081945149135660302.0.0.0: "
                                                   "slice spacing varies from 10.5 to 21 mm"});
}

}  // namespace
