// Folders are walked the way "Add folder" walks them: every file below, hidden ones too,
// with the extension check. Links to folders are not followed, so a link loop ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CliFixture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(FolderWalk, TakesHiddenFilesAndFoldersAndStopsAtLinkedFolders) {
  testsupport::TempDir temp;
  clitest::WritePlainSeries(temp.File("in"));
  fs::create_directories(temp.File("in/.cache/deeper"));
  fs::rename(temp.File("in/plain/IM1.dcm"), temp.File("in/.cache/deeper/IM1.dcm"));
  fs::rename(temp.File("in/plain/IM2.dcm"), temp.File("in/plain/.IM2"));
  fs::create_directory_symlink(temp.File("in"), temp.File("in/plain/loop"));
  fs::create_directory_symlink(temp.File("in/plain"), temp.File("elsewhere"));

  testsupport::ProgramResult run = clitest::Convert({"-q", "--list", temp.File("in")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("  files:   6\n"), std::string::npos) << run.out;

  // A link named on the command line is the user's choice: it is walked.
  run = clitest::Convert({"-q", "--list", temp.File("elsewhere")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("  files:   5\n"), std::string::npos) << run.out;
}

}  // namespace
