// How often a conversion opens its input files: once for the header when a file is added,
// once for its pixels when its series is written. The kernel counts the opens (inotify), so
// the test needs no hook in the program.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "convert/Converter.h"
#include "output/BuiltInFormats.h"
#include "series/MosaicHandler.h"
#include "support/DicomWriter.h"
#include "support/Messages.h"
#include "support/MosaicImage.h"
#include "support/TempDir.h"

namespace {

// Counts the opens of the files in one folder from the moment it is made.
class OpenCounter {
 public:
  explicit OpenCounter(const std::string& folder) : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd >= 0) inotify_add_watch(fd, folder.c_str(), IN_OPEN);
  }
  ~OpenCounter() {
    if (fd >= 0) close(fd);
  }
  bool Ok() const { return fd >= 0; }

  // Opens per file name since the last call.
  std::map<std::string, int> Take() {
    std::map<std::string, int> opens;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && !(event->mask & IN_ISDIR)) ++opens[event->name];
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return opens;
  }

 private:
  int fd;
};

std::string Numbered(const char* stem, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%03d.dcm", stem, n);
  return name;
}

// 20 slices of one plain volume.
void WritePlainSeries(const testsupport::TempDir& input) {
  for (int i = 1; i <= 20; ++i) {
    testdicom::MrImage image;
    image.instance = i;
    image.position[2] = 2.0 * i;
    testdicom::WriteFile(input.File(Numbered("plain", i)), testdicom::MakeMrImage(image));
  }
}

// 10 volumes of a syngo mosaic of 4 tiles of 4 x 4, with CSA image and series headers.
void WriteMosaicSeries(const testsupport::TempDir& input) {
  for (int v = 1; v <= 10; ++v) {
    testdicom::SyngoMosaic mosaic;
    mosaic.image.seriesUid = "1.2.3.4.6";
    mosaic.image.instance = v;
    mosaic.image.acquisition = v;
    testdicom::SetNumberedMosaic(mosaic.image, 2, 4);
    mosaic.imagesInMosaic = "4";
    mosaic.matrixText = "4p*4";
    mosaic.protocol = "sSliceArray.ucMode = 0x1\n";
    testdicom::WriteFile(input.File(Numbered("mosaic", v)), testdicom::MakeSyngoMosaic(mosaic));
  }
}

TEST(FileOpens, AConversionOpensEachInputFileOnceForItsHeaderAndOnceForItsPixels) {
  testsupport::TempDir input;
  WritePlainSeries(input);
  WriteMosaicSeries(input);
  for (const char* format : {"spm", "meta", "bv"}) {
    SCOPED_TRACE(zel::OutputFormats().Label(format));
    testsupport::TempDir output;
    testsupport::Messages log;
    OpenCounter counter(input.Path().string());
    ASSERT_TRUE(counter.Ok());

    zel::Converter converter(format);
    for (const auto& entry : std::filesystem::directory_iterator(input.Path()))
      ASSERT_TRUE(converter.AddFile(entry.path().string().c_str(), true, &log));
    ASSERT_EQ(converter.GetSeriesList().size(), 2u);
    std::map<std::string, int> opens = counter.Take();
    ASSERT_EQ(opens.size(), 30u);
    for (const auto& [name, count] : opens) EXPECT_EQ(count, 1) << name << " when added";

    std::map<std::string, std::string> jobs;
    for (const std::string& uid : converter.GetSeriesList()) {
      converter.GetStringInfo(uid);
      converter.GetOutputFiles(uid);
      log.Add(converter.TakeHeld(uid));
      jobs[uid] = output.Path().string() + "/" + std::to_string(jobs.size()) + "/";
    }
    log.Add(converter.ConvertAll(jobs));
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    opens = counter.Take();
    EXPECT_EQ(opens.size(), 30u);
    for (const auto& [name, count] : opens) EXPECT_EQ(count, 1) << name << " when converted";
  }
}

TEST(FileOpens, TheFileThatAnswersForAMosaicSeriesHasItsCsaFactsWhateverTheOrderOfAdding) {
  // Only the first file of a series (by path) keeps its CSA facts; the files come in here
  // last path first, so the one that answers in the end is added last.
  testsupport::TempDir input;
  WriteMosaicSeries(input);
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(input.Path())) paths.push_back(entry.path().string());
  std::sort(paths.rbegin(), paths.rend());
  testsupport::Messages log;
  zel::Converter converter("spm");
  for (const std::string& path : paths) ASSERT_TRUE(converter.AddFile(path.c_str(), true, &log));
  zel::SeriesHandler& handler = *converter.GetHandler(converter.GetSeriesList().at(0));
  ASSERT_TRUE(handler.IsMosaic());
  EXPECT_EQ(handler.GetNumberOfSlices(), 4);
  EXPECT_EQ(handler.GetRows(), 4);
  EXPECT_EQ(dynamic_cast<zel::MosaicHandler&>(handler).GetAcquisitionOrder(), "ascending");
  log.Add(handler.GetSeriesFiles().Held().Take());
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

}  // namespace
