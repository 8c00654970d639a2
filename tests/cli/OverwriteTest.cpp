// An existing output file is replaced only when the user says so: never (the default off
// a terminal) keeps it and says so, always replaces it, ask puts the question on the
// terminal and takes y, n, a (yes to all) and c (cancel), with the core's rules for a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "support/Command.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using clitest::Convert;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::TerminalProgram;

const char* const kOld = "old contents";
const char* const kQuestion = " exists. Overwrite? [y]es, yes to [a]ll, [n]o, [c]ancel: ";

// The SPM Analyze files of the fixture series under `root`, once converted.
struct Converted {
  TempDir temp;
  std::string in = temp.File("in");
  std::string out = temp.File("out");
  std::string plain = out + "/DOE^JOHN/4711_7/DOE^JOHN_4711_7";    // volumes _1 and _2
  std::string mosaic = out + "/DOE^JOHN/4711_9/DOE^JOHN_4711_9";   // volumes _1 to _3
  std::string anatomy = out + "/ROE^JANE/88_3/ROE^JANE_88_3";      // one volume, no suffix
  std::map<std::string, std::string> fresh;

  explicit Converted(bool allSeries) {
    if (allSeries) {
      clitest::WriteAllSeries(in);
    } else {
      clitest::WritePlainSeries(in);
    }
    testsupport::ProgramResult run = Convert({"-q", "-o", out, in});
    EXPECT_EQ(run.status, 0) << run.err;
    fresh = clitest::ReadTree(out);
  }
  // Every output file replaced by a stale one.
  void MakeStale() {
    for (const auto& entry : fresh) WriteText(out + "/" + entry.first, kOld);
  }
  static void WriteText(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  bool IsFresh(const std::string& path) const {
    return ReadFileBytes(path) == fresh.at(fs::relative(path, out).string());
  }
  bool IsStale(const std::string& path) const { return ReadFileBytes(path) == kOld; }
};

TEST(Overwrite, NeverKeepsEveryExistingFileAndSaysSo) {
  // --overwrite never names the option; the default when standard input is not a terminal
  // says how to replace the file instead.
  const struct {
    std::vector<std::string> choice;
    std::string kept;
  } cases[] = {
      {{"--overwrite", "never"}, " exists: kept (--overwrite never).\n"},
      {{}, " exists: kept (use --overwrite always to replace it)\n"},
  };
  for (const auto& c : cases) {
    Converted files(false);
    files.MakeStale();
    std::vector<std::string> arguments = c.choice;
    arguments.insert(arguments.end(), {"-o", files.out, files.in});
    testsupport::ProgramResult run = Convert(arguments);
    EXPECT_EQ(run.status, 0);
    for (const char* suffix : {"_1.hdr", "_1.img", "_2.hdr", "_2.img"}) {
      EXPECT_TRUE(files.IsStale(files.plain + suffix)) << suffix;
      EXPECT_NE(run.err.find(files.plain + suffix + c.kept), std::string::npos) << run.err;
    }
    EXPECT_EQ(run.err.find(c.choice.empty() ? "--overwrite never" : "use --overwrite always"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("\n1 series converted, 0 files written, 4 files skipped, 0 files refused.\n"),
              std::string::npos)
        << run.err;
  }
}

TEST(Overwrite, AlwaysReplacesWithoutAsking) {
  Converted files(false);
  files.MakeStale();
  testsupport::ProgramResult run = Convert({"--overwrite", "always", "-o", files.out, files.in});
  EXPECT_EQ(run.status, 0);
  for (const char* suffix : {"_1.hdr", "_1.img", "_2.hdr", "_2.img"}) EXPECT_TRUE(files.IsFresh(files.plain + suffix));
  EXPECT_EQ(run.err.find("Overwrite?"), std::string::npos);
  EXPECT_NE(run.err.find("\n1 series converted, 4 files written, 0 files skipped, 0 files refused.\n"),
            std::string::npos)
      << run.err;
}

// On a terminal the program asks (no option needed): y replaces, n keeps, an answer it
// does not know asks again, a replaces this file and every later one without asking.
TEST(Overwrite, AskTakesYesNoAndYesToAllOnATerminal) {
  Converted files(false);
  files.MakeStale();
  TerminalProgram program({clitest::ConvertProgram(), "-q", "-o", files.out, files.in});
  ASSERT_TRUE(program.WaitFor(files.plain + "_1.hdr" + kQuestion)) << program.Output();
  program.Type("y\n");
  ASSERT_TRUE(program.WaitFor(files.plain + "_1.img" + kQuestion)) << program.Output();
  program.Type("n\n");
  ASSERT_TRUE(program.WaitFor(files.plain + "_2.hdr" + kQuestion)) << program.Output();
  program.Type("maybe\n");
  ASSERT_TRUE(program.WaitFor(files.plain + "_2.hdr" + kQuestion)) << program.Output();
  program.Type("a\n");
  EXPECT_EQ(program.Finish(), 0) << program.Output();
  EXPECT_EQ(program.Output().find(files.plain + "_2.img" + kQuestion), std::string::npos);

  EXPECT_TRUE(files.IsFresh(files.plain + "_1.hdr"));
  EXPECT_TRUE(files.IsStale(files.plain + "_1.img"));
  EXPECT_TRUE(files.IsFresh(files.plain + "_2.hdr"));
  EXPECT_TRUE(files.IsFresh(files.plain + "_2.img"));
}

// Cancel at the first file of the second of three series: nothing more is written for
// that series (not even a file that did not exist), and the third is not started.
TEST(Overwrite, CancelStopsTheSeriesInProgressAndEveryLaterOne) {
  Converted files(true);
  files.MakeStale();
  fs::remove(files.mosaic + "_2.hdr");
  fs::remove_all(files.out + "/ROE^JANE");
  TerminalProgram program({clitest::ConvertProgram(), "--overwrite", "ask", "-o", files.out, files.in});
  for (const char* suffix : {"_1.hdr", "_1.img", "_2.hdr", "_2.img"}) {
    ASSERT_TRUE(program.WaitFor(files.plain + suffix + kQuestion)) << program.Output();
    program.Type("y\n");
  }
  ASSERT_TRUE(program.WaitFor(files.mosaic + "_1.hdr" + kQuestion)) << program.Output();
  program.Type("c\n");
  EXPECT_EQ(program.Finish(), 1) << program.Output();
  EXPECT_EQ(program.Output().find(files.mosaic + "_1.img" + kQuestion), std::string::npos);
  // The progress line is redrawn in place on a terminal, and it never reached the third series.
  EXPECT_NE(program.Output().find("series 2 of 3: 2.25.1003\r\033[KGetting image volumes for 2.25.1003"),
            std::string::npos)
      << program.Output();
  EXPECT_EQ(program.Output().find("series 3 of 3"), std::string::npos);
  EXPECT_NE(program.Output().find("1 series converted, 4 files written, 1 file skipped, 0 files refused (cancelled)."),
            std::string::npos)
      << program.Output();

  for (const char* suffix : {"_1.hdr", "_1.img", "_2.hdr", "_2.img"}) EXPECT_TRUE(files.IsFresh(files.plain + suffix));
  for (const char* suffix : {"_1.hdr", "_1.img", "_2.img", "_3.hdr", "_3.img"})
    EXPECT_TRUE(files.IsStale(files.mosaic + suffix)) << suffix;
  EXPECT_FALSE(fs::exists(files.mosaic + "_2.hdr"));
  EXPECT_FALSE(fs::exists(files.out + "/ROE^JANE"));
}

// Without a terminal, --overwrite ask reads its answers from standard input; when that
// ends the question counts as Cancel, as closing the dialog does.
TEST(Overwrite, AskWithoutAnswersCancels) {
  Converted files(false);
  files.MakeStale();
  testsupport::ProgramResult run = Convert({"--overwrite", "ask", "-o", files.out, files.in}, "n\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(files.IsStale(files.plain + "_1.hdr"));
  EXPECT_TRUE(files.IsStale(files.plain + "_1.img"));
  EXPECT_NE(run.err.find("0 series converted, 0 files written, 2 files skipped, 0 files refused (cancelled)."),
            std::string::npos)
      << run.err;
}

}  // namespace
