// What a conversion run reports and where it reports it: for every series the files written,
// kept and failed, a refusal with its line, the series the run was cancelled in; the run's
// messages go to its own context, apart from every other run's, on the thread the run runs
// on, the main thread or another.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "output/bv/BvOutputter.h"
#include "output/BuiltInFormats.h"
#include "convert/Converter.h"
#include "run/ConversionRun.h"
#include "run/SeriesRun.h"
#include "support/DicomWriter.h"
#include "support/FileBytes.h"
#include "support/Messages.h"
#include "support/MosaicImage.h"
#include "support/ScriptedContext.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Messages;
using testsupport::ScriptedContext;
using testsupport::TempDir;
using zel::OverwriteAnswer;

// Three one-volume series 1.2.3.41 to 1.2.3.43, each written by the SPM Analyze writer
// into a directory of its own: "<dir>DOE^JOHN_4711_<n>.hdr" and ".img".
class ThreeSeries {
 public:
  // `change` may alter the image of series n (1 to 3) before it is written.
  explicit ThreeSeries(const std::function<void(int, testdicom::DataSet&)>& change = {}) {
    for (int n = 1; n <= 3; ++n) {
      testdicom::MrImage image;
      image.seriesUid = "1.2.3.4" + std::to_string(n);  // even length: no NUL pad
      image.seriesNumber = n;
      testdicom::DataSet data = testdicom::MakeMrImage(image);
      if (change) change(n, data);
      const std::string path = input.File("im" + std::to_string(n));
      testdicom::WriteFile(path, data);
      converter.AddFile(path.c_str(), false);
      jobs[image.seriesUid] = Dir(n);
    }
  }

  std::string Dir(int n) const { return output.File(std::to_string(n)) + "/"; }
  std::string File(int n, const std::string& extension) const {
    return Dir(n) + "DOE^JOHN_4711_" + std::to_string(n) + "." + extension;
  }
  // Every output file there already, with stale contents.
  void WriteStale() {
    for (int n = 1; n <= 3; ++n) {
      fs::create_directories(Dir(n));
      for (const char* extension : {"hdr", "img"}) std::ofstream(File(n, extension)) << "old";
    }
  }

  TempDir input, output;
  zel::Converter converter{"spm"};
  std::map<std::string, std::string> jobs;
};

std::string Extension(const std::string& path) { return fs::path(path).extension().string().substr(1); }

// One line per series: "<n>: written img hdr; kept ...; failed img (reason); ...; <k> errors",
// the files written in the order they went into place.
std::string Describe(const zel::SeriesResult& series) {
  std::string line = series.uid.substr(series.uid.size() - 1) + ":";
  auto list = [&line](const char* label, const std::vector<std::string>& items) {
    if (items.empty()) return;
    line += std::string(line.back() == ':' ? " " : "; ") + label;
    for (const std::string& item : items) line += " " + item;
  };
  std::vector<std::string> written, kept, failed, folders;
  for (const std::string& path : series.written) written.push_back(Extension(path));
  for (const std::string& path : series.kept) kept.push_back(Extension(path));
  for (const zel::FileProblem& file : series.failed) failed.push_back(Extension(file.path) + " (" + file.reason + ")");
  for (const zel::FileProblem& folder : series.foldersNotMade) folders.push_back("(" + folder.reason + ")");
  list("written", written);
  list("kept", kept);
  list("failed", failed);
  list("folder not made", folders);
  if (series.refused) list("refused:", {series.refusal});
  list("cancelled", series.cancelled ? std::vector<std::string>{"here"} : std::vector<std::string>{});
  return line + "; " + std::to_string(series.Errors().size()) + " errors";
}

std::vector<std::string> Describe(const zel::RunResult& result) {
  std::vector<std::string> lines;
  for (const zel::SeriesResult& series : result.series) lines.push_back(Describe(series));
  return lines;
}

TEST(ConversionRun, ReportsWhatBecameOfEverySeries) {
  using Change = std::function<void(int, testdicom::DataSet&)>;
  struct Case {
    const char* title;
    Change change;                                 // of the input images
    std::function<void(ThreeSeries&)> prepare;     // of the output tree
    std::vector<OverwriteAnswer> answers;          // then Yes
    std::vector<std::string> expected;
    bool cancelled;
  } cases[] = {
      {"nothing there yet",
       {},
       {},
       {},
       {"1: written img hdr; 0 errors", "2: written img hdr; 0 errors", "3: written img hdr; 0 errors"},
       false},
      {"No keeps a file, Yes replaces it",
       {},
       [](ThreeSeries& s) { s.WriteStale(); },
       {OverwriteAnswer::No, OverwriteAnswer::Yes, OverwriteAnswer::Yes, OverwriteAnswer::No},
       {"1: written img; kept hdr; 0 errors", "2: written hdr; kept img; 0 errors", "3: written img hdr; 0 errors"},
       false},
      {"a full disk and a header that cannot be created",
       {},
       [](ThreeSeries& s) {
         fs::create_directories(s.File(1, "hdr"));
         fs::create_directories(s.Dir(2));
         fs::create_symlink("/dev/full", s.File(2, "img"));
       },
       {},
       {"1: written img; failed hdr (Is a directory); 1 errors",
        "2: written hdr; failed img (No space left on device); 1 errors", "3: written img hdr; 0 errors"},
       false},
      {"a folder that cannot be made",
       {},
       [](ThreeSeries& s) { std::ofstream(s.output.File("3")) << "a file"; },
       {},
       {"1: written img hdr; 0 errors", "2: written img hdr; 0 errors",
        "3: failed hdr (Not a directory) img (Not a directory); folder not made (File exists); 2 errors"},
       false},
      {"refused: no BITS_ALLOCATED, and short pixel data",
       [](int n, testdicom::DataSet& data) {
         if (n == 1) data.Remove(0x0028, 0x0100);
         if (n == 3) data.Remove(0x0028, 0x0010).U16(0x0028, 0x0010, {4096});  // rows the file cannot hold
       },
       {},
       {},
       {"1: refused: Cannot convert series 1.2.3.41: BITS_ALLOCATED is missing or not a number; 1 errors",
        "2: written img hdr; 0 errors",
        "3: refused: <input>/im3: the pixel data holds fewer than 4096 x 4 pixels; 1 errors"},
       false},
      {"Cancel at the second series: nothing more written, the third not started",
       {},
       [](ThreeSeries& s) { s.WriteStale(); },
       {OverwriteAnswer::Yes, OverwriteAnswer::Yes, OverwriteAnswer::Cancel},
       {"1: written img hdr; 0 errors", "2: kept hdr; cancelled here; 0 errors"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ThreeSeries series(c.change);
    if (c.prepare) c.prepare(series);
    Messages log;
    ScriptedContext answers(c.answers, OverwriteAnswer::Yes, &log);
    const zel::RunResult result = series.converter.ConvertAll(series.jobs, answers);

    std::vector<std::string> expected = c.expected;
    for (std::string& line : expected) {
      const size_t input = line.find("<input>");
      if (input != std::string::npos) line.replace(input, 7, series.input.Path().string());
    }
    EXPECT_EQ(Describe(result), expected);
    EXPECT_EQ(result.cancelled, c.cancelled);
    // The error lines of each series are those the context was told, and its messages all the
    // context was told, in order.
    std::vector<std::string> errors;
    Messages kept;
    for (const zel::SeriesResult& one : result.series) {
      const std::vector<std::string> own = one.Errors();
      errors.insert(errors.end(), own.begin(), own.end());
      kept.Add(one.messages);
    }
    EXPECT_EQ(errors, log.Errors());
    EXPECT_EQ(kept.List(), log.List());
    EXPECT_EQ(answers.Started().size(), result.series.size());
  }
}

// The one error line that is a warning (BrainVoyager's 8-bit data) is shown as before but
// kept as a warning: the series does not fail for it.
TEST(ConversionRun, KeepsAWarningShownAsAnErrorApart) {
  TempDir input, output;
  zel::Converter converter("bv");
  for (int v = 1; v <= 2; ++v) {
    testdicom::SyngoMosaic mosaic;
    mosaic.image.instance = mosaic.image.acquisition = v;
    mosaic.image.rows = mosaic.image.columns = 4;
    mosaic.image.bitsAllocated = 8;
    mosaic.image.pixels = std::vector<uint16_t>(16, 7);
    mosaic.imagesInMosaic = "4";
    mosaic.matrixText = "2p*2";
    const std::string path = input.File("m" + std::to_string(v) + ".dcm");
    testdicom::WriteFile(path, testdicom::MakeSyngoMosaic(mosaic));
    converter.AddFile(path.c_str(), false);
  }
  Messages log;
  const zel::RunResult result = converter.ConvertAll({{converter.GetSeriesList().at(0), output.File("bv") + "/"}});
  ASSERT_EQ(result.series.size(), 1u);
  log.Add(result);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Warning: data isn't 16 bit."});
  EXPECT_TRUE(result.series[0].Errors().empty());
  EXPECT_EQ(result.series[0].Warnings(), std::vector<std::string>{"Warning: data isn't 16 bit."});
  EXPECT_EQ(result.series[0].written.size(), 5u);  // the .fmr and four .stc files
}

// Two converters in one process on the same existing files: one answers "Yes to All", the
// other "No" to every question, and the second runs while the first one yields, in the middle
// of its run. Each gets its own questions, results and messages; neither run's state or
// messages reach the other.
TEST(ConversionRun, TwoRunsInOneProcessKeepTheirAnswersResultsAndMessages) {
  ThreeSeries yes, no;
  no.jobs.clear();
  for (int n = 1; n <= 3; ++n) no.jobs["1.2.3.4" + std::to_string(n)] = yes.Dir(n);
  yes.WriteStale();

  Messages yesLog, noLog;
  ScriptedContext keepAll({}, OverwriteAnswer::No, &noLog);
  zel::RunResult kept;
  class Nesting : public ScriptedContext {
   public:
    using ScriptedContext::ScriptedContext;
    std::function<void()> once;
    void Yield() override {
      ScriptedContext::Yield();
      if (!once) return;
      auto run = once;
      once = nullptr;
      run();
    }
  } replaceAll({OverwriteAnswer::YesToAll}, OverwriteAnswer::No, &yesLog);
  replaceAll.once = [&] { kept = no.converter.ConvertAll(no.jobs, keepAll); };
  const zel::RunResult replaced = yes.converter.ConvertAll(yes.jobs, replaceAll);

  EXPECT_EQ(replaceAll.Asked(), std::vector<std::string>{yes.File(1, "hdr")});
  EXPECT_EQ(keepAll.Asked().size(), 6u);
  EXPECT_EQ(Describe(replaced), (std::vector<std::string>{"1: written img hdr; 0 errors",
                                                         "2: written img hdr; 0 errors",
                                                         "3: written img hdr; 0 errors"}));
  EXPECT_EQ(Describe(kept), (std::vector<std::string>{"1: kept hdr img; 0 errors", "2: kept hdr img; 0 errors",
                                                     "3: kept hdr img; 0 errors"}));
  const std::vector<std::string> statuses = {"Getting image volumes for 1.2.3.41", "Reading series 1.2.3.41",
                                             "Getting image volumes for 1.2.3.42", "Reading series 1.2.3.42",
                                             "Getting image volumes for 1.2.3.43", "Reading series 1.2.3.43"};
  EXPECT_EQ(yesLog.Statuses(), statuses);
  EXPECT_EQ(noLog.Statuses(), statuses);
  EXPECT_NE(testsupport::ReadFileBytes(yes.File(3, "img")), "old");
}

// A series says every kind of message through its run: each goes into the result in the order
// said and to the context as it is said, its text up to a NUL (a UID's pad). The first
// refusal is the series'; its errors are the refusals and the errors, its warnings the
// warnings and the notices.
TEST(ConversionRun, ASeriesSaysEveryMessageInOrderToItsResultAndItsContext) {
  using Kind = zel::Problem::Kind;
  const std::string padded("1.2.3", 6);
  Messages log;
  ScriptedContext context({}, OverwriteAnswer::No, &log);
  zel::ConversionRun run(context);
  zel::SeriesRun series(run, padded);
  series.Tell("Reading series " + padded + " after the pad");
  series.Warn("Warning: series 1.2.3: slice spacing varies");
  series.Fail("Cannot write file a.img");
  series.Say({Kind::Notice, "a.hdr", "a.hdr exists: kept"});
  series.Refuse("the first reason");
  series.Refuse("the second reason");
  const zel::SeriesResult result = series.TakeResult();

  const std::vector<zel::Problem> said = {
      {Kind::Status, "1.2.3", "Reading series 1.2.3"},
      {Kind::Warning, "1.2.3", "Warning: series 1.2.3: slice spacing varies"},
      {Kind::Error, "1.2.3", "Cannot write file a.img"},
      {Kind::Notice, "a.hdr", "a.hdr exists: kept"},
      {Kind::Refusal, "1.2.3", "the first reason"},
      {Kind::Refusal, "1.2.3", "the second reason"},
  };
  EXPECT_EQ(result.messages, said);
  EXPECT_EQ(log.List(), said);
  EXPECT_TRUE(result.refused);
  EXPECT_EQ(result.refusal, "the first reason");
  EXPECT_EQ(result.Errors(),
            (std::vector<std::string>{"Cannot write file a.img", "the first reason", "the second reason"}));
  EXPECT_EQ(result.Warnings(),
            (std::vector<std::string>{"Warning: series 1.2.3: slice spacing varies", "a.hdr exists: kept"}));
}

// A context that keeps files by its rule says so in a notice of the series that asked, in its
// place among the series' lines: with one job, and with several asked on the workers or, in
// the series' turn, on the running thread.
TEST(ConversionRun, TheNoticeOfAnAnswerTakesItsPlaceAmongTheSeriesLines) {
  class KeepByRule : public ScriptedContext {
   public:
    KeepByRule(unsigned jobs, bool atOnce, Messages& log)
        : ScriptedContext({}, OverwriteAnswer::No, &log), jobs(jobs), atOnce(atOnce) {}
    zel::OverwriteReply AskOverwrite(const std::string& path) override {
      return {OverwriteAnswer::No, path + " exists: kept"};
    }
    unsigned Jobs() override { return jobs; }
    bool AnswersAtOnce() override { return atOnce; }

   private:
    unsigned jobs;
    bool atOnce;
  };
  // Every file is kept: each run finds what the first found.
  ThreeSeries series;
  series.WriteStale();
  const std::pair<unsigned, bool> runs[] = {{1, false}, {4, true}, {4, false}};
  std::vector<zel::Problem> lines[3];
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(std::to_string(runs[k].first) + " jobs" + (runs[k].second ? ", at once" : ""));
    Messages log;
    KeepByRule context(runs[k].first, runs[k].second, log);
    const zel::RunResult result = series.converter.ConvertAll(series.jobs, context);
    ASSERT_EQ(result.series.size(), 3u);
    for (const zel::SeriesResult& one : result.series) {
      std::vector<std::string> notices;
      for (const zel::Problem& message : one.messages) {
        if (message.kind != zel::Problem::Kind::Notice) continue;
        notices.push_back(message.text);
        EXPECT_EQ(message.where + " exists: kept", message.text);
      }
      std::vector<std::string> kept;
      for (const std::string& path : one.kept) kept.push_back(path + " exists: kept");
      EXPECT_EQ(notices, kept);
      EXPECT_EQ(one.Warnings(), kept);
      EXPECT_TRUE(one.Errors().empty());
    }
    lines[k] = log.List();
  }
  ASSERT_EQ(lines[0].size(), 12u);  // two statuses and two notices a series
  EXPECT_EQ(lines[1], lines[0]);
  EXPECT_EQ(lines[2], lines[0]);
}

// A run on another thread tells its context every message on that thread, with one job and
// with several.
TEST(ConversionRun, ARunOnAnotherThreadReportsThere) {
  class ThreadContext : public ScriptedContext {
   public:
    ThreadContext(unsigned jobs, Messages& log) : ScriptedContext({}, OverwriteAnswer::No, &log), jobs(jobs) {}
    unsigned Jobs() override { return jobs; }
    void Report(const zel::Problem& message) override {
      threads.insert(std::this_thread::get_id());
      ScriptedContext::Report(message);
    }
    std::set<std::thread::id> threads;

   private:
    unsigned jobs;
  };
  for (unsigned jobs : {1u, 4u}) {
    SCOPED_TRACE(std::to_string(jobs) + " jobs");
    ThreeSeries series;
    Messages log;
    ThreadContext context(jobs, log);
    zel::RunResult result;
    std::thread::id runner;
    std::thread worker([&] {
      runner = std::this_thread::get_id();
      result = series.converter.ConvertAll(series.jobs, context);
    });
    worker.join();

    EXPECT_EQ(result.series.size(), 3u);
    EXPECT_EQ(log.Statuses().size(), 6u);
    EXPECT_EQ(context.threads, std::set<std::thread::id>{runner});
  }
}

}  // namespace
