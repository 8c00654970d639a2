// Exit status 0 when everything asked for was written, 1 when an input file or a series
// was refused or an output file could not be written, 2 on bad usage with a hint to --help.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "support/Command.h"
#include "support/DicomWriter.h"
#include "support/ReachableProgram.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using clitest::Convert;
using testsupport::TempDir;

// The second of the two lines a usage error prints, line end included. The first test appends it
// to each message of its table.
const std::string kHint = "Try 'tessary-convert --help' for more information.\n";

// The input folder holds real series, so a row fails by its options, or in the -q row by the
// missing path. No row names an output folder, which is why the last check looks for the subject's
// folder DOE^JOHN directly under the temporary one.
TEST(ExitStatus, BadUsageIsTwoWithOneLineAndTheHint) {
  TempDir temp;
  clitest::WriteAllSeries(temp.File("in"));
  const std::string in = temp.File("in");
  const struct {
    // The row that leaves --format without a value has to keep it last: with the path behind it,
    // the path would be taken as the value.
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--bogus", in}, "unknown option '--bogus'"},
      {{"-x", in}, "unknown option '-x'"},
      {{"-f", "dicom", in}, "unknown format 'dicom' (use spm, meta, bv or nifti)"},
      {{in, "--format"}, "option '--format' needs a value"},
      {{"--overwrite", "sometimes", in}, "unknown overwrite answer 'sometimes' (use ask, always or never)"},
      {{"--skip-volumes", "-1", "-f", "bv", in}, "--skip-volumes needs a whole number of 0 or more, not '-1'"},
      {{"--v16", in}, "--v16 needs --format bv"},
      {{"--header-only", "-f", "bv", in}, "--header-only needs --format meta"},
      {{"-f", "meta", "--field", "NOT_A_NAME", in}, "--field NOT_A_NAME: not an element name of the data dictionary"},
      {{"-f", "meta", "--field", "MF_GROUP_LENGTH", in},
       "--field MF_GROUP_LENGTH: not an element name of the data dictionary"},
      {{"--name", "no-equals-sign", in}, "--name needs UID=NAME, not 'no-equals-sign'"},
      {{"--list", "--info", "2.25.1001", in}, "choose one of --list, --info and --dump"},
      {{"-q"}, "no file or folder given"},
      {{"--dump-raw", in}, "--dump-raw needs --dump"},
      {{"--list", "--dump-raw", in}, "--dump-raw needs --dump"},
  };
  for (const auto& c : cases) {
    testsupport::ProgramResult run = Convert(c.arguments, "", temp.Path().string());
    EXPECT_EQ(run.status, 2) << c.message;
    // Standard error is compared whole, so a second complaint about the same command line fails
    // the row too.
    EXPECT_EQ(run.err, "tessary-convert: " + c.message + "\n" + kHint);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(fs::exists(temp.File("DOE^JOHN")));
}

// Every kind of outcome with its status and its lines (-q: nothing else on standard
// error). The cases that need a file nobody may read, or a folder nobody may write, run the
// program as the user nobody when the tests run as root, who would read and write them;
// nobody runs a copy of the program, since the build may lie where only root may go.
TEST(ExitStatus, OfEveryKindOfCall) {
  // Made before any fixture: an empty path means that no copy could be set up for the other user,
  // and then the whole test is skipped, the rows that need no such user included.
  const testsupport::ReachableProgram nobodys(clitest::ConvertProgram());
  if (nobodys.Path().empty()) GTEST_SKIP() << nobodys.Problem();
  TempDir temp;
  // The other user has to pass through this folder to reach anything below it, so opening the
  // inner folders alone would not do: their rows would fail on the way and not at the file they
  // are about.
  testsupport::OpenToEveryone(temp.Path().string());
  const std::string in = temp.File("in");
  clitest::WriteAnatomicalSeries(in);
  for (const std::string& dir : {in, in + "/anatomy"}) testsupport::OpenToEveryone(dir);
  const std::string existing = temp.File("existing");
  // A real conversion puts the old files in place, so their names are exactly the ones the "kept"
  // rows would write. If it failed, those rows would find nothing to keep, hence the ASSERT.
  ASSERT_EQ(Convert({"-q", "-o", existing, in}).status, 0);
  // The path without its extension, to which the rows add .hdr and .img. Study 88 and series 3
  // give the folder 88_3, and the subject's label goes in front of that for the file name.
  const std::string kept = existing + "/ROE^JANE/88_3/ROE^JANE_88_3";
  // A path below a regular file fails with "Not a directory" for root as well, so the rows that
  // use it need no other user.
  testdicom::WriteFile(temp.File("taken"), std::string("a file, not a folder"));
  // A copy of the series with one file nobody may read, and a folder nobody may write in.
  const std::string locked = temp.File("locked");
  fs::copy(in, locked, fs::copy_options::recursive);
  for (const std::string& dir : {locked, locked + "/anatomy"}) testsupport::OpenToEveryone(dir);
  const std::string unreadable = locked + "/anatomy/slice1.DCM";
  // With no permission bits left even the owner is refused, and only root still reads the file.
  // This comes after the folders are opened, so that the way to the file stays free and the
  // refusal is the file's own.
  fs::permissions(unreadable, fs::perms::none);
  const std::string readOnly = temp.File("read-only");
  fs::create_directories(readOnly);
  // Octal 0555 is read and search for everyone and write for nobody: the folder can be entered and
  // listed, but making a file in it gives "Permission denied".
  fs::permissions(readOnly, fs::perms(0555));

  const struct {
    const char* what;
    std::vector<std::string> arguments;
    // Chooses both the program and the way it is run: the reachable copy goes with the
    // unprivileged run, the built program with the plain one.
    bool unprivileged;
    // Keeping an existing file counts as success, so the "kept" rows expect 0. A UID that matches
    // no series gives 1, even when another UID on the same command line does match.
    int status;
    std::string err;
  } cases[] = {
      {"written", {"-q", "-o", temp.File("out"), in}, false, 0, ""},
      {"kept without --overwrite", {"-q", "-o", existing, in}, false, 0,
       kept + ".hdr exists: kept (use --overwrite always to replace it)\n" + kept +
           ".img exists: kept (use --overwrite always to replace it)\n"},
      {"kept by --overwrite never", {"-q", "--overwrite", "never", "-o", existing, in}, false, 0,
       kept + ".hdr exists: kept (--overwrite never).\n" + kept + ".img exists: kept (--overwrite never).\n"},
      {"--series of no series", {"-q", "--series", "9.9.9", "-o", temp.File("none"), in}, false, 1,
       "no series 9.9.9\n"},
      {"--name of no series", {"-q", "--name", "9.9.9=x", "-o", temp.File("none"), in}, false, 1,
       "no series 9.9.9\n"},
      {"--info of no series", {"-q", "--info", "9.9.9", in}, false, 1, "no series 9.9.9\n"},
      {"each UID of no series once, and nothing written",
       {"-q", "--series", "9.9.9", "--series", clitest::kAnatomyUid, "--name", "9.9.8=x", "--series", "9.9.9", "-o",
        temp.File("none"), in},
       false, 1, "no series 9.9.9\nno series 9.9.8\n"},
      {"a folder that cannot be made", {"-q", "-o", temp.File("taken/out"), in}, false, 1,
       "Cannot create folder " + temp.File("taken/out/ROE^JANE/88_3") + ": Not a directory\n" +
           "Cannot create SPM Analyze header file " + temp.File("taken/out/ROE^JANE/88_3/ROE^JANE_88_3.hdr") + "\n"},
      {"a folder that takes no files", {"-q", "--flat", "-o", readOnly, in}, true, 1,
       "Cannot write in folder " + readOnly + ": Permission denied\n" + "Cannot create SPM Analyze header file " +
           readOnly + "/ROE^JANE_88_3.hdr\n"},
      {"an input file nobody may read", {"-q", "-o", temp.File("none"), "--list", locked}, true, 1,
       "cannot read " + unreadable + ": Permission denied\n"},
      {"--dump of a file nobody may read", {"--dump", unreadable}, true, 1,
       "cannot read " + unreadable + ": Permission denied\n"},
      {"--dump of a path below a file", {"--dump", temp.File("taken/IM1.dcm")}, false, 1,
       "cannot read " + temp.File("taken/IM1.dcm") + ": Not a directory\n"},
      {"bad usage", {"-q", "--bogus", in}, false, 2,
       "tessary-convert: unknown option '--bogus'\n" + kHint},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv{c.unprivileged ? nobodys.Path() : clitest::ConvertProgram()};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const testsupport::ProgramResult run = c.unprivileged ? testsupport::RunProgramUnprivileged(argv, "", temp.Path())
                                                          : testsupport::RunProgram(argv, "", temp.Path());
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
  }
  // Several rows share this folder. Its absence shows that one unknown UID stops the run before
  // the known series beside it is written.
  EXPECT_FALSE(fs::exists(temp.File("none")));
  EXPECT_TRUE(fs::exists(temp.File("out/ROE^JANE/88_3/ROE^JANE_88_3.img")));
}

// Neither call names a path, although -q without a path is bad usage in the first test: these two
// options are answered without asking for input.
TEST(ExitStatus, HelpAndVersionAreZero) {
  testsupport::ProgramResult help = Convert({"--help"});
  EXPECT_EQ(help.status, 0);
  // Searching backwards from position 0 can match at position 0 only, so this asks whether the
  // text starts with the usage line and leaves the rest of the help free to change.
  EXPECT_EQ(help.out.rfind("Usage: tessary-convert [options] PATH...\n", 0), 0u);
  testsupport::ProgramResult version = Convert({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("tessary-convert ", 0), 0u);
}

TEST(ExitStatus, ZeroWhenEverythingIsWrittenAWarningIncluded) {
  TempDir temp;
  clitest::WriteAllSeries(temp.File("in"));
  testsupport::ProgramResult run = Convert({"-q", "-o", temp.File("out"), temp.File("in")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // An 8-bit functional series makes the BrainVoyager writer warn; its files are written
  // all the same.
  clitest::WriteMosaicSeries(temp.File("in8"), 8);
  run = Convert({"-q", "-f", "bv", "-o", temp.File("bv"), temp.File("in8")});
  EXPECT_EQ(run.status, 0);
  // The warning comes through although -q is given, and the status stays 0.
  EXPECT_EQ(run.err, "Warning: data isn't 16 bit.\n");
  // Five is also the number of files that OneWhenASeriesIsRefused sees counted as not written for
  // a mosaic series in this format.
  EXPECT_EQ(clitest::ReadTree(temp.File("bv")).size(), 5u);
}

TEST(ExitStatus, OneWhenAnInputFileIsRefusedTheRestIsConverted) {
  TempDir temp;
  clitest::WritePlainSeries(temp.File("in"));
  // The name matters: a walked folder skips a file that is not DICOM in silence, as readme.txt
  // shows further down, but one called .dcm is tried and refused. Its 16 bytes are fewer than the
  // 128 the reader asks for.
  std::FILE* junk = std::fopen(temp.File("in/notes.dcm").c_str(), "wb");
  ASSERT_NE(junk, nullptr);
  std::fputs("not a DICOM file", junk);
  std::fclose(junk);
  testsupport::ProgramResult run = Convert({"-q", "-o", temp.File("out"), temp.File("in")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, temp.File("in/notes.dcm") + ": File is <128 bytes. Check network transfer.\n");
  EXPECT_TRUE(fs::exists(temp.File("out/DOE^JOHN/4711_7/DOE^JOHN_4711_7_1.img")));

  // The missing path is reported and the folder after it is still read. Two inputs go wrong here,
  // the missing path and notes.dcm, yet the tally names one refused file.
  run = Convert({"-o", temp.File("out"), temp.File("in/nowhere"), temp.File("in")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(temp.File("in/nowhere") + ": no such file or folder\n"), std::string::npos);
  EXPECT_NE(run.err.find(", 1 file refused."), std::string::npos) << run.err;
}

// Paths are bytes: a name in UTF-8 comes out as it went in, also when the program runs
// in the plain C locale.
TEST(ExitStatus, MessagesKeepNonAsciiPathsInTheCLocale) {
  TempDir temp;
  const std::string path = temp.File("Größe.dcm");
  std::FILE* junk = std::fopen(path.c_str(), "wb");
  ASSERT_NE(junk, nullptr);
  std::fclose(junk);
  // env sets the locale for the child process alone, so the tests that follow in this process keep
  // theirs. LC_ALL overrides LANG and the other LC_ variables.
  testsupport::ProgramResult run =
      testsupport::RunProgram({"/usr/bin/env", "LC_ALL=C", clitest::ConvertProgram(), "--list", path});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, path + ": File is <128 bytes. Check network transfer.\nNo DICOM series found.\n");
}

// A walked folder's DICOM files are taken whatever their names, the others skipped in
// silence and counted; --any-extension tries every file and reports the ones that are not
// DICOM, one line each.
TEST(ExitStatus, FoldersGiveTheirDicomFilesWhateverTheNamesAndSayWhatWasSkipped) {
  TempDir temp;
  clitest::WritePlainSeries(temp.File("in"));
  // Three of the six slices lose their .dcm name and three keep it. The count of 6 below is
  // reached only if the renamed ones are recognised by their content.
  fs::rename(temp.File("in/plain/IM1.dcm"), temp.File("in/plain/MR.2.25.1001.1"));
  fs::rename(temp.File("in/plain/IM2.dcm"), temp.File("in/plain/IM2.IMA"));
  fs::rename(temp.File("in/plain/IM3.dcm"), temp.File("in/plain/i123.MRDC.4"));
  std::FILE* junk = std::fopen(temp.File("in/plain/readme.txt").c_str(), "wb");
  ASSERT_NE(junk, nullptr);
  std::fputs("notes", junk);
  std::fclose(junk);

  testsupport::ProgramResult walked = Convert({"-q", "--list", temp.File("in")});
  EXPECT_EQ(walked.status, 0);
  EXPECT_NE(walked.out.find("  files:   6\n"), std::string::npos) << walked.out;
  EXPECT_EQ(walked.err, "");

  testsupport::ProgramResult told = Convert({"--list", temp.File("in")});
  EXPECT_EQ(told.status, 0);
  EXPECT_EQ(told.out, walked.out) << "the listing alone on standard output";
  EXPECT_NE(told.err.find("\n1 file skipped (not DICOM)\n"), std::string::npos) << told.err;

  // The same folder now gives status 1, since readme.txt is tried and refused, but the six slices
  // are still listed.
  testsupport::ProgramResult any = Convert({"-q", "--list", "--any-extension", temp.File("in")});
  EXPECT_EQ(any.status, 1);
  EXPECT_NE(any.out.find("  files:   6\n"), std::string::npos) << any.out;
  EXPECT_EQ(any.err, temp.File("in/plain/readme.txt") + ": File is <128 bytes. Check network transfer.\n");
}

// The count takes in subfolders: a.txt, sub/b.png and DICOMDIR make 3. The name DICOMDIR earns no
// exception, as its content is plain text.
TEST(ExitStatus, AFolderWithoutDicomFilesSaysHowManyFilesItHolds) {
  TempDir temp;
  fs::create_directories(temp.File("notes/sub"));
  for (const char* name : {"notes/a.txt", "notes/sub/b.png", "notes/DICOMDIR"}) {
    std::FILE* file = std::fopen(temp.File(name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not an image", file);
    std::fclose(file);
  }
  testsupport::ProgramResult run = Convert({"-q", "-o", temp.File("out"), temp.File("notes")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, temp.File("notes") + ": no DICOM files among 3 files\nNo DICOM series found.\n");

  // Beside a folder with series, it is still said, and the run counts as incomplete.
  clitest::WritePlainSeries(temp.File("in"));
  run = Convert({"-q", "--list", temp.File("in"), temp.File("notes")});
  EXPECT_EQ(run.status, 1);
  // The line "No DICOM series found." is gone, because the other folder did give a series.
  EXPECT_EQ(run.err, temp.File("notes") + ": no DICOM files among 3 files\n");
}

TEST(ExitStatus, OneWhenAnOutputFileCannotBeWritten) {
  TempDir temp;
  clitest::WritePlainSeries(temp.File("in"));
  std::FILE* file = std::fopen(temp.File("taken").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  // The output root lies below a file: no directory can be made there, not even by root.
  testsupport::ProgramResult run = Convert({"-q", "-o", temp.File("taken/out"), temp.File("in")});
  EXPECT_EQ(run.status, 1);
  // Only the first volume's header line is looked for; the other lines of the failed run are left
  // open.
  EXPECT_NE(run.err.find("Cannot create SPM Analyze header file " + temp.File("taken/out") +
                         "/DOE^JOHN/4711_7/DOE^JOHN_4711_7_1.hdr"),
            std::string::npos)
      << run.err;
}

TEST(ExitStatus, OneWhenASeriesIsRefused) {
  TempDir temp;
  // The series has 3 volumes, so skipping 3 leaves 3 - 3 = 0 to write. The series is then counted
  // as failed, and its input files are not counted as refused.
  clitest::WriteMosaicSeries(temp.File("in"));
  testsupport::ProgramResult run =
      Convert({"-f", "bv", "--skip-volumes", "3", "-o", temp.File("out"), temp.File("in")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("\nSeries 2.25.1003 has 3 volumes. Cannot skip 3. No fmr project created.\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("\n0 series converted, 0 files written, 0 files skipped, 0 files refused, 1 series failed, "
                         "5 files not written.\n"),
            std::string::npos)
      << run.err;
}

TEST(ExitStatus, OneWhenNoSeriesIsFound) {
  TempDir temp;
  fs::create_directories(temp.File("empty"));
  testsupport::ProgramResult run = Convert({"-o", temp.File("out"), temp.File("empty")});
  EXPECT_EQ(run.status, 1);
  // An exact match without -q: when nothing is found, no closing tally follows these two lines.
  EXPECT_EQ(run.err, temp.File("empty") + ": no DICOM files among 0 files\nNo DICOM series found.\n");
}

}  // namespace
