// The command-line run's progress lines, summary and exit status come from the core's
// result, not from the writer's status texts or the output folder: a writer of the test's
// own that words its status differently, names another series, or says nothing, gives the
// same summary as a real one would.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "cli/Console.h"
#include "cli/ConsoleLog.h"
#include "cli/ConversionRun.h"
#include "cli/OverwritePolicy.h"
#include "cli/SeriesChoice.h"
#include "output/files/SeriesWriter.h"
#include "output/FormatRegistry.h"
#include "output/Outputter.h"
#include "convert/Converter.h"
#include "run/SeriesRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The test writer's options: its status line, if any, made by `status` from the UID, the
// series `refused` (by its printed UID), refused before anything is written, and the series
// `erring`, which says an error and goes on, writing its file when `erringWrites`.
struct TestOptions {
  std::function<std::string(const std::string&)> status;
  std::string refused;
  std::string erring;
  bool erringWrites = true;
};

// One file "<output name>.txt" per series.
class TestWriter : public zel::Outputter {
 public:
  explicit TestWriter(const TestOptions& options) : options(options) {}

  std::vector<zel::OutputFile> ListFiles(zel::SeriesHandler&, const std::string& name,
                                         const zel::VolumeSuffixes&) const override {
    return {{name, "", "txt"}};
  }

  int ConvertSeries(const std::string& uid, zel::SeriesHandler&, const zel::OutputPlan& plan, const std::string& dir,
                    zel::SeriesRun& series) const override {
    const std::string text = options.status(uid);
    if (!text.empty()) series.Tell(text);
    if (uid.c_str() == options.refused) {
      series.Refuse("the test writer refuses " + options.refused);
      return 0;
    }
    if (uid.c_str() == options.erring) {
      series.Fail("the test writer reads part of " + options.erring);
      if (!options.erringWrites) return 1;
    }
    zel::SeriesWriter writer(series, dir);
    writer.MakeFolder();
    writer.Write(dir + plan.name + ".txt", [](zel::FileWriter& out) { out.Write("test"); });
    writer.PutInPlace();
    return 1;
  }

 private:
  const TestOptions options;
};

// The registry of the test writer's format alone.
const zel::FormatRegistry& TestFormats() {
  static zel::FormatRegistry registry;
  if (!registry.HasFormats()) registry.Register(zel::WithOptions<TestWriter, TestOptions>("test", "Test", "test", {}));
  return registry;
}

// What the command-line tool prints for one run and whether it exits with 0.
struct Printed {
  std::vector<std::string> lines;
  bool allWritten = false;
};

Printed RunFromTheCommandLine(zel::Converter& converter, const std::map<std::string, std::string>& jobs,
                              zel::OverwritePolicy::Mode mode) {
  std::FILE* stream = std::tmpfile();
  Printed printed;
  {
    zel::Console console(stream, false);
    zel::ConsoleLog log(console);
    std::istringstream noAnswers;
    zel::OverwritePolicy policy(mode, true, console, noAnswers);
    const zel::RunSummary summary = zel::RunConversion(converter, jobs, console, log, policy, 1);
    console.Status(zel::SummaryText(summary, 0));
    printed.allWritten = summary.AllWritten();
  }
  std::rewind(stream);
  char line[1024];
  while (std::fgets(line, sizeof line, stream)) {
    std::string text = line;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    printed.lines.push_back(text);
  }
  std::fclose(stream);
  return printed;
}

TEST(RunSummary, ComesFromTheResultWhateverTheWriterSays) {
  const std::string plain = clitest::kPlainUid, mosaic = clitest::kMosaicUid, anatomy = clitest::kAnatomyUid;
  const std::vector<std::string> progress = {"series 1 of 3: " + plain, "series 2 of 3: " + mosaic,
                                             "series 3 of 3: " + anatomy};
  struct Case {
    const char* title;
    std::function<std::string(const std::string&)> status;
    std::string refused;                          // the printed UID of a series the writer refuses
    std::string erring;                           // ... that says an error
    bool erringWrites;
    std::function<void(const std::string&)> prepare;  // of the output root
    zel::OverwritePolicy::Mode mode;
    std::vector<std::string> lines;               // after the progress lines and status texts
    bool allWritten;
  } cases[] = {
      {"silent", [](const std::string&) { return std::string(); }, "", "", true, {}, zel::OverwritePolicy::Mode::Never,
       {"3 series converted, 3 files written, 0 files skipped, 0 files refused."}, true},
      {"its own words", [](const std::string&) { return std::string("Writing the next one"); }, "", "", true, {},
       zel::OverwritePolicy::Mode::Never,
       {"3 series converted, 3 files written, 0 files skipped, 0 files refused."}, true},
      {"naming the last series every time", [&](const std::string&) { return "Converting series " + anatomy; }, "",
       "", true, {}, zel::OverwritePolicy::Mode::Never,
       {"3 series converted, 3 files written, 0 files skipped, 0 files refused."}, true},
      {"silent, existing files kept", [](const std::string&) { return std::string(); }, "", "", true,
       [](const std::string& root) {
         fs::create_directories(root + "/1");
         std::ofstream(root + "/1/DOE^JOHN_4711_7.txt") << "old";
       },
       zel::OverwritePolicy::Mode::Never,
       {"3 series converted, 2 files written, 1 file skipped, 0 files refused."}, true},
      {"silent, one series refused", [](const std::string&) { return std::string(); }, mosaic, "", true, {},
       zel::OverwritePolicy::Mode::Never,
       {"2 series converted, 2 files written, 0 files skipped, 0 files refused, 1 series failed, 1 file not written."},
       false},
      {"silent, a full disk", [](const std::string&) { return std::string(); }, "", "", true,
       [](const std::string& root) {
         fs::create_directories(root + "/3");
         fs::create_symlink("/dev/full", root + "/3/ROE^JANE_88_3.txt");
       },
       zel::OverwritePolicy::Mode::Always,
       {"2 series converted, 2 files written, 0 files skipped, 0 files refused, 1 series failed, 1 file not written."},
       false},
      // A series that gives its file and says an error on the way (a mosaic that holds fewer
      // tiles than its slices) is converted; the error still fails the run.
      {"one series says an error and writes its file", [](const std::string&) { return std::string(); }, "", mosaic,
       true, {}, zel::OverwritePolicy::Mode::Never,
       {"3 series converted, 3 files written, 0 files skipped, 0 files refused."}, false},
      {"one series says an error and writes nothing", [](const std::string&) { return std::string(); }, "", mosaic,
       false, {}, zel::OverwritePolicy::Mode::Never,
       {"2 series converted, 2 files written, 0 files skipped, 0 files refused, 1 series failed."}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    testsupport::TempDir temp;
    clitest::WriteAllSeries(temp.File("in"));
    zel::Converter converter("test", TestFormats());
    converter.SetFormatOptions(TestOptions{c.status, c.refused, c.erring, c.erringWrites});
    for (const auto& entry : fs::recursive_directory_iterator(temp.File("in"))) {
      if (entry.is_regular_file()) converter.AddFile(entry.path().c_str(), true);
    }
    std::map<std::string, std::string> jobs;
    int n = 0;
    for (const std::string& uid : converter.GetSeriesList()) jobs[uid] = temp.File("out/" + std::to_string(++n)) + "/";
    if (c.prepare) c.prepare(temp.File("out"));

    const Printed printed = RunFromTheCommandLine(converter, jobs, c.mode);
    std::vector<std::string> shown;
    for (const std::string& line : printed.lines) {
      // The status texts and a refusal come in between; the order of the rest is fixed.
      if (line.rfind("series ", 0) == 0 || line.find(" converted, ") != std::string::npos) shown.push_back(line);
    }
    std::vector<std::string> expected = progress;
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(shown, expected) << ::testing::PrintToString(printed.lines);
    EXPECT_EQ(printed.allWritten, c.allWritten);
  }
}

}  // namespace
