// The overwrite answers over conversion runs: "Yes to All" lasts the run, "Cancel" stops
// the run, the next run asks again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "support/DicomWriter.h"
#include "support/Messages.h"
#include "support/ScriptedContext.h"
#include "support/TempDir.h"
#include "output/BuiltInFormats.h"
#include "output/Outputter.h"
#include "convert/Converter.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScriptedContext;
using zel::OverwriteAnswer;
using testsupport::TempDir;

// Three one-volume series, each written into a directory of its own.
class Runs : public testing::Test {
 protected:
  // Converts all three series once into empty directories, so the six files already exist when a
  // test runs the converter again. That first run must ask nothing, since there is nothing to
  // overwrite yet.
  void SetUp() override {
    for (int i = 1; i <= 3; ++i) {
      testdicom::MrImage image;
      image.seriesUid = "1.2.3.4" + std::to_string(i);  // even length: no NUL pad
      image.seriesNumber = i;
      const std::string path = input.File("im" + std::to_string(i));
      testdicom::WriteFile(path, testdicom::MakeMrImage(image));
      ASSERT_TRUE(converter.AddFile(path.c_str(), false));
      // The trailing slash matters to Files(), which appends the file name to this string
      // directly.
      jobs[image.seriesUid] = (output.Path() / std::to_string(i)).string() + "/";
    }
    ScriptedContext none;
    converter.ConvertAll(jobs, none);
    ASSERT_TRUE(none.Asked().empty());
  }

  // The six files in run order.
  std::vector<std::string> Files() {
    // The map is ordered by UID, so indices 0 and 1 are the .hdr and .img of series 1, 2 and 3
    // those of series 2, 4 and 5 those of series 3. The tests rely on these positions.
    std::vector<std::string> files;
    for (const auto& [uid, dir] : jobs) {
      for (const char* extension : {".hdr", ".img"}) {
        files.push_back(dir + "DOE^JOHN_4711_" + uid.substr(uid.size() - 1) + extension);
      }
    }
    return files;
  }
  void Empty(const std::vector<std::string>& files) {
    // Truncating keeps the file in place, so the converter still has to ask about it, while a size
    // above zero later shows that it was written again.
    for (const std::string& file : files) std::ofstream(file, std::ios::trunc);
  }
  // Which of the files have been written again since Empty.
  std::vector<bool> Rewritten() {
    std::vector<bool> rewritten;
    // The existence check comes first because file_size throws for a missing file, and the cancel
    // test removes a whole directory.
    for (const std::string& file : Files()) rewritten.push_back(fs::exists(file) && fs::file_size(file) > 0);
    return rewritten;
  }

  TempDir input, output;
  zel::Converter converter{"spm"};
  std::map<std::string, std::string> jobs;
};

TEST_F(Runs, YesToAllLastsTheRunIncludingLaterSeries) {
  Empty(Files());
  {
    ScriptedContext answers({OverwriteAnswer::YesToAll});
    converter.ConvertAll(jobs, answers);
    // One question for six files: the first answer covers the .img beside it and both later
    // series.
    EXPECT_EQ(answers.Asked(), std::vector<std::string>{Files()[0]});
    EXPECT_EQ(Rewritten(), std::vector<bool>(6, true));
  }
  Empty(Files());
  // With no scripted answers every question gets the fallback No. Being asked about all six files
  // shows that the earlier answer did not outlive its run.
  ScriptedContext next({}, OverwriteAnswer::No);
  converter.ConvertAll(jobs, next);
  EXPECT_EQ(next.Asked(), Files());
  EXPECT_EQ(Rewritten(), std::vector<bool>(6, false));
}

TEST_F(Runs, CancelAtTheSecondSeriesWritesNothingMore) {
  Empty(Files());
  // With its directory gone, series 3 would raise no question, so only a recreated directory could
  // betray a run that went on after the cancel.
  fs::remove_all(jobs["1.2.3.43"]);
  testsupport::Messages log;
  zel::RunResult cancelled;
  {
    ScriptedContext answers({OverwriteAnswer::Yes, OverwriteAnswer::Yes, OverwriteAnswer::Cancel},
                            OverwriteAnswer::Yes, &log);
    cancelled = converter.ConvertAll(jobs, answers);
    // The Cancel falls on the .hdr of series 2, so its .img is never asked about.
    EXPECT_EQ(answers.Asked(), (std::vector<std::string>{Files()[0], Files()[1], Files()[2]}));
  }
  EXPECT_EQ(Rewritten(), (std::vector<bool>{true, true, false, false, false, false}));
  EXPECT_FALSE(fs::exists(jobs["1.2.3.43"]));
  for (const std::string& status : log.Statuses()) EXPECT_EQ(status.find("1.2.3.43"), std::string::npos) << status;
  EXPECT_TRUE(cancelled.cancelled);

  ScriptedContext again({}, OverwriteAnswer::Yes);
  const zel::RunResult next = converter.ConvertAll(jobs, again);
  // Four questions but six files written: series 3 has no files left to overwrite.
  EXPECT_EQ(again.Asked(), (std::vector<std::string>{Files()[0], Files()[1], Files()[2], Files()[3]}));
  EXPECT_EQ(Rewritten(), std::vector<bool>(6, true));
  EXPECT_FALSE(next.cancelled);
}

TEST_F(Runs, NoLeavesJustThatFile) {
  Empty(Files());
  // The two No answers fall on the .img of series 1 and the .hdr of series 2, so a refusal must
  // not spread to the other file of a pair, nor to the next series.
  ScriptedContext answers({OverwriteAnswer::Yes, OverwriteAnswer::No, OverwriteAnswer::No, OverwriteAnswer::Yes},
                          OverwriteAnswer::Yes);
  converter.ConvertAll(jobs, answers);
  EXPECT_EQ(answers.Asked(), Files());
  EXPECT_EQ(Rewritten(), (std::vector<bool>{true, false, false, true, true, true}));
}

TEST_F(Runs, WithoutAnAnswerPolicyNothingIsReplaced) {
  Empty(Files());
  converter.ConvertAll(jobs);
  EXPECT_EQ(Rewritten(), std::vector<bool>(6, false));
}

}  // namespace
