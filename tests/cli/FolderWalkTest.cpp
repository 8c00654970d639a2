// Folders are walked the way "Add folder" walks them: every file below, hidden ones too,
// by name or content. Links to folders are followed, each real folder once, so a link loop
// ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CliFixture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(FolderWalk, TakesHiddenFilesAndFoldersAndLinkedFoldersOnce) {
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

  // Through a link to "plain", and from there through the loop back to the whole tree.
  run = clitest::Convert({"-q", "--list", temp.File("elsewhere")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("  files:   6\n"), std::string::npos) << run.out;
}

}  // namespace
