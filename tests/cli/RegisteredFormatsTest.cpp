// The formats tessary-convert offers are the registered ones: --help, -f, the writers'
// options and their checks come from the registry, so that tessary_convert_txt, the
// program with the tests' plain-text format registered after the built-in ones, offers
// that format too, with no change to the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "support/PlainTextFormat.h"
#include "support/TempDir.h"

namespace {

using clitest::Convert;
using testsupport::TempDir;

// Ends every usage error in this test. It names tessary-convert although the checks below run
// tessary_convert_txt, so the printed program name does not follow the executable's file name.
const std::string kHint = "Try 'tessary-convert --help' for more information.\n";

// Compared as a whole with the output of --help, so line breaks and column positions count as much
// as the wording. The test of the added format derives its own expected text from this one by
// replacing three passages, and a change to any of those has to be made there too.
const std::string kBuiltInHelp =
    "Usage: tessary-convert [options] PATH...\n"
    "Converts the DICOM series found in the files and folders named into SPM Analyze,\n"
    "MetaImage, BrainVoyager or NIfTI files. Folders are searched recursively for DICOM\n"
    "files, whatever their names.\n"
    "\n"
    "  -f, --format spm|meta|bv|nifti\n"
    "                             output format (default spm)\n"
    "  -o, --output DIR           output root folder (default: the working directory)\n"
    "      --flat                 write every series into the output root instead of\n"
    "                             SUBJECT/STUDY_SERIES folders\n"
    "      --skip-volumes N       BrainVoyager: leave out the first N volumes of a\n"
    "                             functional series\n"
    "      --v16                  BrainVoyager: also write the .v16 file of an anatomical\n"
    "                             series\n"
    "      --header-only          MetaImage: write only headers that point at the DICOM\n"
    "                             files, beside them\n"
    "      --field NAME           MetaImage: copy the element NAME into every header\n"
    "                             (repeatable; names as in the data dictionary)\n"
    "      --gzip                 NIfTI: write compressed .nii.gz files\n"
    "      --split-volumes        NIfTI: write one 3-D file per volume instead of one 4-D\n"
    "                             file per series\n"
    "      --no-sidecar           NIfTI: write no JSON sidecar beside the images\n"
    "      --series UID           convert only this series (repeatable)\n"
    "      --name UID=NAME        output name of a series\n"
    "      --overwrite ask|always|never\n"
    "                             what to do with existing output files (default: ask\n"
    "                             when reading from a terminal, never otherwise)\n"
    "      --any-extension        try every file in a folder; report those not DICOM\n"
    "      --list                 list the series found and the files each would give\n"
    "      --info UID             print the information text of a series\n"
    "      --dump FILE            print the elements of one DICOM file, its Siemens CSA\n"
    "                             headers decoded\n"
    "      --dump-raw             with --dump: the CSA headers' raw bytes as well\n"
    "  -j, --jobs N               convert N series at once (default: the number of cores\n"
    "                             the program may use); -j 1 converts one after another\n"
    "  -q, --quiet                print errors and questions only\n"
    "      --help                 print this text\n"
    "      --version              print the version\n"
    "\n"
    "Exit status: 0 when everything asked for was written, 1 when a file or series\n"
    "was refused, a UID named no series or an output file could not be written, 2 on\n"
    "bad usage.\n";

// Runs the program that has the plain-text format registered and gives back its exit status and
// both output streams. It is looked for in the folder TESSARY_BIN names, or in the working
// directory when the variable is not set.
testsupport::ProgramResult ConvertWithText(const std::vector<std::string>& arguments) {
  const char* bin = std::getenv("TESSARY_BIN");
  std::vector<std::string> argv{std::string(bin ? bin : ".") + "/tessary_convert_txt"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return testsupport::RunProgram(argv);
}

// `text` with `from` replaced by `to`; fails the test when `from` is not in it.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // Finds the first occurrence only, so `from` has to be long enough to pick out one place in the
  // help text.
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // EXPECT_NE records the failure but lets the function go on, and replace() at npos would throw
  // std::out_of_range. The text therefore goes back unchanged.
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(RegisteredFormats, HelpOfTheBuiltInFormats) {
  testsupport::ProgramResult help = Convert({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, kBuiltInHelp);
}

TEST(RegisteredFormats, AFormatMoreIsInTheHelpTextAndTheChecks) {
  // With a fourth name in the list, the line up to "recursively" is 84 characters long and "for"
  // would bring it to 88, so the line break moves as well as the words.
  std::string expected = Replaced(kBuiltInHelp,
                                  "SPM Analyze,\n"
                                  "MetaImage, BrainVoyager or NIfTI files. Folders are searched recursively for DICOM\n"
                                  "files, whatever their names.\n",
                                  "SPM Analyze,\n"
                                  "MetaImage, BrainVoyager, NIfTI or plain text files. Folders are searched recursively\n"
                                  "for DICOM files, whatever their names.\n");
  // The key list no longer leaves room for the text on its line.
  expected = Replaced(expected, "  -f, --format spm|meta|bv|nifti\n", "  -f, --format spm|meta|bv|nifti|txt\n");
  // Writers' options stand in the order their formats were registered: --heading follows
  // --no-sidecar, the last of the NIfTI options, and comes before --series.
  expected = Replaced(expected, "beside the images\n",
                      "beside the images\n"
                      "      --heading TEXT         plain text: write TEXT on the first line of every file\n");
  testsupport::ProgramResult help = ConvertWithText({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, expected);

  TempDir temp;
  // The input is a series that can be converted, so the exit status 2 below comes from the
  // arguments and not from an empty folder.
  clitest::WritePlainSeries(temp.File("in"));
  // The unknown key must be answered with all the keys, the added one last. --heading is refused
  // both with the default spm, where no -f is given, and with an explicit meta; --v16 shows the
  // same check working the other way round. In the last case --heading ends the command line, so
  // nothing is left to be its value.
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"-f", "dicom", temp.File("in")}, "unknown format 'dicom' (use spm, meta, bv, nifti or txt)"},
      {{"--heading", "x", temp.File("in")}, "--heading needs --format txt"},
      {{"--heading", "x", "-f", "meta", temp.File("in")}, "--heading needs --format txt"},
      {{"-f", "txt", "--v16", temp.File("in")}, "--v16 needs --format bv"},
      {{"-f", "txt", temp.File("in"), "--heading"}, "option '--heading' needs a value"},
  };
  for (const auto& c : cases) {
    testsupport::ProgramResult run = ConvertWithText(c.arguments);
    EXPECT_EQ(run.status, 2) << c.message;
    // Equality, not a search: a usage error prints its message and the hint and nothing more.
    EXPECT_EQ(run.err, "tessary-convert: " + c.message + "\n" + kHint);
  }
}

TEST(RegisteredFormats, AFormatMoreListsAndWritesItsFiles) {
  TempDir temp;
  clitest::WritePlainSeries(temp.File("in"));
  const std::string root = temp.File("out");
  // Listing must not write. If it did, the run below would find the file there and, with no
  // --overwrite and no terminal, keep it without the heading expected.
  testsupport::ProgramResult run = ConvertWithText({"-q", "--list", "-f", "txt", "-o", root, temp.File("in")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("  output:  " + root + "/DOE^JOHN/4711_7/\n"
                         "           DOE^JOHN_4711_7.txt\n"),
            std::string::npos)
      << run.out;

  // Of two --heading options the later one counts: the file must carry "run A", not "first".
  run = ConvertWithText({"-q", "-f", "txt", "--heading", "first", "--heading", "run A", "-o", root, temp.File("in")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The whole output tree is compared, so an additional file fails the test as surely as wrong
  // contents do.
  EXPECT_EQ(clitest::ReadTree(root), (std::map<std::string, std::string>{
                                         {"DOE^JOHN/4711_7/DOE^JOHN_4711_7.txt",
                                          testsupport::PlainTextContents("run A", clitest::kPlainUid, 6)}}));

  // The built-in formats write what tessary-convert writes.
  for (const std::string format : {"spm", "bv"}) {
    SCOPED_TRACE(format);
    // Both programs get the same arguments, output folder included, so that the relative paths in
    // the two trees can be compared too.
    const std::vector<std::string> arguments{"-q", "-f", format, "--flat", "-o", temp.File(format), temp.File("in")};
    EXPECT_EQ(ConvertWithText(arguments).status, 0);
    const std::map<std::string, std::string> written = clitest::ReadTree(temp.File(format));
    // Two empty trees would be equal, and the comparison below would then prove nothing.
    EXPECT_FALSE(written.empty());
    // Without this the second program would find the first one's files, keep them by default, and
    // the tree would be compared with itself.
    std::filesystem::remove_all(temp.File(format));
    EXPECT_EQ(Convert(arguments).status, 0);
    // Compared inside EXPECT_TRUE, a difference is reported without printing both maps, which hold
    // the full contents of the image files.
    EXPECT_TRUE(clitest::ReadTree(temp.File(format)) == written);
  }
}

TEST(RegisteredFormats, TheSummaryOfAFormatMoreComesFromItsRun) {
  // The plain-text writer's only status text names no series: the progress line, the
  // summary and the exit status come from the run's result all the same.
  TempDir temp;
  clitest::WritePlainSeries(temp.File("in"));
  const std::string root = temp.File("out");
  const std::string written = root + "/DOE^JOHN/4711_7/DOE^JOHN_4711_7.txt";
  const std::string progress = std::string("series 1 of 1: ") + clitest::kPlainUid + "\n";
  // The cases share one output folder and depend on their order: the first writes the file, the
  // second finds it there and keeps it, the third puts a link in its place. A series whose only
  // file was kept still counts as converted and gives status 0.
  struct Case {
    const char* what;
    std::vector<std::string> options;
    const char* line;     // besides the progress line and the summary; empty: none
    const char* summary;
    int status;
  } cases[] = {
      {"written", {}, "", "1 series converted, 1 file written, 0 files skipped, 0 files refused.", 0},
      {"kept", {"--overwrite", "never"}, " exists: kept (--overwrite never).",
       "1 series converted, 0 files written, 1 file skipped, 0 files refused.", 0},
      {"full disk", {"--overwrite", "always"}, "",
       "0 series converted, 0 files written, 0 files skipped, 0 files refused, 1 series failed, 1 file not written.",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Writing to /dev/full fails with "no space left on device". The old file has to go first,
    // because create_symlink fails on a path that exists. The link then counts as an existing
    // output file, which is why this case needs --overwrite always to get as far as writing.
    if (std::string(c.what) == "full disk") {
      std::filesystem::remove(written);
      std::filesystem::create_symlink("/dev/full", written);
    }
    // No -q here: the progress line and the summary are what is checked.
    std::vector<std::string> arguments{"-f", "txt", "-o", root};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(temp.File("in"));
    const testsupport::ProgramResult run = ConvertWithText(arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    // Searched for as one string, so the writer's status text must come on the line directly after
    // the progress line.
    EXPECT_NE(run.err.find(progress + "Typing some text\n"), std::string::npos) << run.err;
    if (*c.line) {
      EXPECT_NE(run.err.find(written + c.line + "\n"), std::string::npos) << run.err;
    }
    // The message must give the output path asked for, not the device the link leads to.
    if (std::string(c.what) == "full disk") {
      EXPECT_NE(run.err.find("Cannot write file " + written + "\n"), std::string::npos) << run.err;
    }
    // The newline in front ties the match to the start of a line, so that "1 series converted"
    // cannot be found at the end of a larger number.
    EXPECT_NE(run.err.find(std::string("\n") + c.summary + "\n"), std::string::npos) << run.err;
  }
}

}  // namespace
