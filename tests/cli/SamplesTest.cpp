// The bundled samples are what the project's generator makes, and stay small.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CliFixture.h"
#include "support/Command.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Runs the sample generator and the command line converter as separate programs and holds them
// against the samples folder of the source tree. One test compares a fresh generator run with the
// bundled files and bounds their size. The other converts the bundled files and checks the
// progress lines, the summary and the sizes of files it wrote. Each test sends its output to its
// own temporary directory.
TEST(Samples, AreTheGeneratorsOutputAndSmall) {
  const std::string samples = std::string(TESSARY_SOURCE_DIR) + "/samples";
  testsupport::TempDir temp;
  const char* bin = std::getenv("TESSARY_BIN");
  testsupport::ProgramResult made =
      testsupport::RunProgram({std::string(bin ? bin : ".") + "/tessary-make-samples", temp.File("made")});
  ASSERT_EQ(made.status, 0) << made.err;

  std::map<std::string, std::string> bundled = clitest::ReadTree(samples, ".dcm");
  std::map<std::string, std::string> generated = clitest::ReadTree(temp.File("made"));
  EXPECT_EQ(bundled.size(), 112u);  // 60 anatomical, 32 dual-echo, 20 mosaic files
  EXPECT_TRUE(bundled == generated) << "samples/ differs from the generator's output: run scripts/make-samples";
  // The sum takes in regular files of every extension, so anything added below samples counts
  // towards the 3 MiB.
  size_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(samples))
    if (entry.is_regular_file()) bytes += entry.file_size();
  EXPECT_LT(bytes, 3u * 1024 * 1024);
}

// What a new user tries first.
TEST(Samples, ConvertToBrainVoyager) {
  testsupport::TempDir temp;
  testsupport::ProgramResult run =
      clitest::Convert({"-f", "bv", "-o", temp.File("out"), std::string(TESSARY_SOURCE_DIR) + "/samples"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Off a terminal the progress line of each series is a line of its own.
  const std::string uid = "2.25.297716473906187302473549856108651734.1.";
  for (int k = 1; k <= 3; ++k) {
    // The UID's last part runs one ahead of the counter: series 1 of 3 ends in ".2".
    const std::string line = "series " + std::to_string(k) + " of 3: " + uid + std::to_string(k + 1) + "\n";
    EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
  }
  EXPECT_NE(run.err.find("\n3 series converted, 19 files written, 0 files skipped, 0 files refused.\n"),
            std::string::npos)
      << run.err;
  const std::string project = temp.File("out/PHANTOM^SAMPLE/1_4/PHANTOM^SAMPLE_1_4");
  EXPECT_TRUE(fs::exists(project + ".fmr"));
  // 4 bytes of header, then 20 planes of 32 x 32 two-byte values: 40964 bytes.
  EXPECT_EQ(fs::file_size(project + "_16.stc"), 4u + 20 * 32 * 32 * 2);
  EXPECT_EQ(fs::file_size(temp.File("out/PHANTOM^SAMPLE/1_2/PHANTOM^SAMPLE_1_2.vmr")), 6u + 256 * 256 * 256);
}

}  // namespace
