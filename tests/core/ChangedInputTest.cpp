// Files are read when they are added; a series whose files changed or vanished before it is
// converted is refused whole, with one line naming the file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "convert/Converter.h"
#include "output/BuiltInFormats.h"
#include "support/DicomWriter.h"
#include "support/Messages.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The instance number also names the file and places the slice: instance 3 becomes im3.dcm at z =
// 3. Calls with different numbers therefore neither overwrite each other's file nor put two slices
// in one place.
std::string WriteSlice(const testsupport::TempDir& dir, int instance) {
  testdicom::MrImage image;
  image.instance = instance;
  image.position[2] = instance;
  return testdicom::WriteFile(dir.File("im" + std::to_string(instance) + ".dcm"), testdicom::MakeMrImage(image));
}

// Counts regular files at any depth. A directory adds 0, so a folder that was created but left
// empty does not count as output.
size_t CountFiles(const fs::path& folder) {
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) files += entry.is_regular_file();
  return files;
}

TEST(ChangedInput, ASeriesWhoseFileChangedOrVanishedIsNotWritten) {
  struct Case {
    const char* what;
    void (*change)(const std::string& path);
    const char* line;
  } cases[] = {
      {"rewritten longer", [](const std::string& path) { testdicom::WriteFile(path, std::string(5000, 'x')); },
       ": the file changed after it was added"},
      {"touched", [](const std::string& path) { fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5)); },
       ": the file changed after it was added"},
      {"removed", [](const std::string& path) { fs::remove(path); }, ": the file is gone"},
  };
  for (const char* format : {"spm", "meta", "bv"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(zel::OutputFormats().Label(format)) + ", " + c.what);
      testsupport::TempDir input, output;
      zel::Converter converter(format);
      std::string third;
      for (int i = 1; i <= 4; ++i) {
        const std::string path = WriteSlice(input, i);
        if (i == 3) third = path;
        ASSERT_TRUE(converter.AddFile(path.c_str(), true));
      }
      // The change has to come after AddFile has read the file and before ConvertAll. It hits the
      // third of four slices, so looking at just the first or the last file would not find it.
      c.change(third);
      testsupport::Messages log;
      log.Add(converter.ConvertAll({{converter.GetSeriesList().at(0), output.Path().string() + "/"}}));
      // Compares the whole list, so the three untouched files must not add lines of their own.
      EXPECT_EQ(log.Errors(), std::vector<std::string>{third + c.line});
      EXPECT_EQ(CountFiles(output.Path()), 0u);
    }
  }
}

TEST(ChangedInput, AnUnchangedSeriesBesideAChangedOneIsWritten) {
  testsupport::TempDir input, output;
  zel::Converter converter("spm");
  const std::string changed = WriteSlice(input, 1);
  testdicom::MrImage other;
  other.seriesUid = "1.2.3.4.9";
  const std::string kept = testdicom::WriteFile(input.File("other.dcm"), testdicom::MakeMrImage(other));
  ASSERT_TRUE(converter.AddFile(changed.c_str(), true));
  ASSERT_TRUE(converter.AddFile(kept.c_str(), true));
  fs::remove(changed);
  testsupport::Messages log;
  std::map<std::string, std::string> jobs;
  // C++17 evaluates the right side of an assignment first, so jobs.size() is read before jobs[uid]
  // adds its entry: the first series goes to 0/, the second to 1/.
  for (const std::string& uid : converter.GetSeriesList()) jobs[uid] = output.Path().string() + "/" + std::to_string(jobs.size()) + "/";
  log.Add(converter.ConvertAll(jobs));
  EXPECT_EQ(log.Errors(), std::vector<std::string>{changed + ": the file is gone"});
  EXPECT_EQ(CountFiles(output.Path()), 2u) << "the other series' .hdr and .img";
}

}  // namespace
