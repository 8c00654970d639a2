// The runner of read plans on a plan no handler makes: plain volumes and mosaic tiles side by
// side, of other positions from one volume to the next, through the slots of the ordered
// window, with files set aside and images read only to see that they are whole.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "run/ConversionRun.h"
#include "series/ReadRunner.h"
#include "support/DicomWriter.h"
#include "support/Messages.h"
#include "support/ScriptedContext.h"
#include "support/TempDir.h"

namespace {

using Slices = std::map<float, std::vector<short>>;

// Files 1 to 12 of one series, 4 x 4 pixels each, pixel i of file n being 100 * n + i; each
// volume of the plan is told apart by its acquisition number.
class MixedPlan {
 public:
  MixedPlan() {
    for (int n = 1; n <= 12; ++n) {
      testdicom::MrImage image;
      image.instance = n;
      for (int i = 0; i < 16; ++i) image.pixels.push_back(static_cast<uint16_t>(100 * n + i));
      files.AddFile(testdicom::WriteFile(Path(n), testdicom::MakeMrImage(image)).c_str());
    }
  }

  std::string Path(int n) const { return dir.File("im" + std::to_string(n)); }
  const std::string* Key(int n) const { return &files.files.find(Path(n))->first; }

  zel::ReadEntry Whole(int n, float position, bool setAside = false) const {
    return {Key(n), -1, zel::kWholeImage, position, setAside};
  }
  zel::ReadEntry Tile(int n, int tile, float position) const { return {Key(n), -1, tile, position, false}; }
  zel::ReadEntry Checked(int n, bool setAside) const { return {Key(n), -1, zel::kNoSlice, 0, setAside}; }

  // Volume `k` of whole 4 x 4 images, or of 2 x 2 tiles of them.
  void AddVolume(std::vector<zel::ReadEntry> entries, bool tiles = false) {
    zel::VolumeId id;
    id.seriesUid = "1.2.3.4.5";
    id.acquisitionNumber = static_cast<int>(plan.volumes.size()) + 1;
    const int size = tiles ? 2 : 4;
    plan.volumes.push_back({id, size, size, 4, 4, std::move(entries)});
  }

  // Pixel values of file n, or of tile `tile` (2 x 2, row by row from the top left) of it.
  static std::vector<short> Values(int n, int tile = zel::kWholeImage) {
    std::vector<short> values;
    for (int i = 0; i < 16; ++i) {
      const int row = i / 4, column = i % 4;
      if (tile < 0 || (row / 2 == tile / 2 && column / 2 == tile % 2)) values.push_back(static_cast<short>(100 * n + i));
    }
    return values;
  }

  testsupport::TempDir dir;
  zel::SeriesFiles files;
  zel::ReadPlan plan;
};

struct Taken {
  std::vector<int> volumes;  // acquisition numbers, in the order taken
  std::vector<Slices> slices;
  std::atomic<int> ready{0};
  int mostAhead = 0;  // volumes seen by `ready` and not yet taken
  std::atomic<bool> readyOnCaller{false};
  std::atomic<bool> readyElsewhere{false};
};

// Runs `plan` with `readers` readers beside the calling thread; stops taking after `takeUpTo`
// volumes. What the run says goes to `log`.
bool ReadAll(const MixedPlan& mixed, unsigned readers, Taken& taken, testsupport::Messages& log,
             size_t takeUpTo = 100) {
  testsupport::ScriptedContext context({}, zel::OverwriteAnswer::No, &log);
  zel::ConversionRun run(context);
  run.SetReaders({{"1.2.3.4.5", readers + 1}});
  zel::SeriesRun series(run, "1.2.3.4.5");
  const std::thread::id caller = std::this_thread::get_id();
  const zel::VolumeReady<short> ready = [&](const zel::VolumeId&, const zel::Volume<short>&) {
    ++taken.ready;
    (std::this_thread::get_id() == caller ? taken.readyOnCaller : taken.readyElsewhere) = true;
  };
  const zel::VolumeTaker<short> take = [&](const zel::VolumeId& id, zel::Volume<short>& volume) {
    taken.mostAhead = std::max(taken.mostAhead, taken.ready - static_cast<int>(taken.volumes.size()));
    taken.volumes.push_back(id.acquisitionNumber);
    taken.slices.push_back(volume.slices);  // copied: the slot keeps its slices
    return taken.volumes.size() < takeUpTo;
  };
  return zel::RunReadPlan(mixed.plan, mixed.files, series, take, ready);
}

TEST(ReadRunner, EachVolumeGetsItsOwnSlicesInPlanOrderThroughTheWindow) {
  testsupport::Messages log;
  MixedPlan mixed;
  mixed.AddVolume({mixed.Whole(1, 0), mixed.Whole(2, 1), mixed.Whole(3, 2)});
  mixed.AddVolume({mixed.Checked(10, true), mixed.Tile(11, 0, 0), mixed.Tile(11, 1, 1), mixed.Tile(11, 2, 2),
                   mixed.Tile(11, 3, 3)},
                  true);
  mixed.AddVolume({mixed.Whole(4, 5, true), mixed.Whole(5, 5), mixed.Whole(6, 6)});
  mixed.AddVolume({mixed.Whole(7, 0)});
  mixed.AddVolume({mixed.Tile(12, 3, 1), mixed.Tile(12, 2, 0)}, true);
  mixed.AddVolume({mixed.Checked(8, false)}, true);
  mixed.AddVolume({mixed.Whole(8, 2), mixed.Whole(9, 3)});
  mixed.AddVolume({mixed.Whole(1, 9)});
  mixed.plan.setAsideReason = "a later file says so";
  const std::vector<Slices> expected = {
      {{0, MixedPlan::Values(1)}, {1, MixedPlan::Values(2)}, {2, MixedPlan::Values(3)}},
      {{0, MixedPlan::Values(11, 0)}, {1, MixedPlan::Values(11, 1)}, {2, MixedPlan::Values(11, 2)},
       {3, MixedPlan::Values(11, 3)}},
      {{5, MixedPlan::Values(5)}, {6, MixedPlan::Values(6)}},
      {{0, MixedPlan::Values(7)}},
      {{0, MixedPlan::Values(12, 2)}, {1, MixedPlan::Values(12, 3)}},
      {},
      {{2, MixedPlan::Values(8)}, {3, MixedPlan::Values(9)}},
      {{9, MixedPlan::Values(1)}},
  };
  for (unsigned readers : {0u, 1u, 2u, 8u, 12u}) {
    SCOPED_TRACE(std::to_string(readers) + " readers");
    log.Clear();
    Taken taken;
    EXPECT_TRUE(ReadAll(mixed, readers, taken, log));
    EXPECT_EQ(taken.volumes, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(taken.slices, expected);
    // A volume per reader, each seen on the reader that read it.
    EXPECT_LE(taken.mostAhead, static_cast<int>(readers) + 1);
    EXPECT_EQ(taken.readyOnCaller, readers == 0);
    EXPECT_EQ(taken.readyElsewhere, readers > 0);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Series 1.2.3.4.5: 2 files set aside in volumes 2, 3 (a later "
                                                     "file says so)"});
  }
}

TEST(ReadRunner, AFileThatFallsShortOnTheWayRefusesTheSeriesThere) {
  testsupport::Messages log;
  MixedPlan mixed;
  for (int n = 1; n <= 9; ++n) mixed.AddVolume({mixed.Whole(n, 0)});
  mixed.AddVolume({mixed.Tile(10, 0, 0), mixed.Tile(10, 1, 1)}, true);
  // The headers told nothing: the files were cut after they were added.
  std::filesystem::resize_file(mixed.Path(4), std::filesystem::file_size(mixed.Path(4)) - 4);
  std::filesystem::resize_file(mixed.Path(10), std::filesystem::file_size(mixed.Path(10)) - 4);
  for (unsigned readers : {0u, 3u, 12u}) {
    SCOPED_TRACE(std::to_string(readers) + " readers");
    log.Clear();
    Taken taken;
    EXPECT_FALSE(ReadAll(mixed, readers, taken, log));
    EXPECT_EQ(taken.volumes, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{mixed.Path(4) + ": the pixel data holds fewer than 4 x 4 pixels"});
  }
  // A taker that wants no more stops the reading without a refusal.
  log.Clear();
  Taken taken;
  EXPECT_FALSE(ReadAll(mixed, 3, taken, log, 2));
  EXPECT_EQ(taken.volumes, (std::vector<int>{1, 2}));
  EXPECT_TRUE(log.Errors().empty());
}

TEST(ReadRunner, APlainSeriesOfFewVolumesIsReadAnImagePerReader) {
  testsupport::Messages log;
  MixedPlan mixed;
  mixed.AddVolume({mixed.Whole(1, 0), mixed.Whole(2, 1), mixed.Whole(3, 2), mixed.Whole(4, 3)});
  mixed.AddVolume({mixed.Whole(5, 1, true), mixed.Whole(6, 0), mixed.Whole(7, 1)});
  const std::vector<Slices> expected = {
      {{0, MixedPlan::Values(1)}, {1, MixedPlan::Values(2)}, {2, MixedPlan::Values(3)}, {3, MixedPlan::Values(4)}},
      {{0, MixedPlan::Values(6)}, {1, MixedPlan::Values(7)}},
  };
  Taken taken;
  EXPECT_TRUE(ReadAll(mixed, 4, taken, log));
  EXPECT_EQ(taken.slices, expected);
  // Put together, and seen, on the calling thread.
  EXPECT_TRUE(taken.readyOnCaller);
  EXPECT_FALSE(taken.readyElsewhere);
}

}  // namespace
