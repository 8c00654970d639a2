// The folder walk behind "Add folder" and the command-line tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "convert/FolderFiles.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

TEST(FolderFiles, EveryFileInPathOrderThroughLinkedFoldersEachFolderOnce) {
  testsupport::TempDir dir;
  const fs::path root = dir.Path() / "study";
  Touch(root / "b" / "im2");
  Touch(root / "b" / "im10");
  Touch(root / ".hidden.dcm");
  Touch(root / "a.dcm");
  Touch(dir.Path() / "elsewhere" / "e.dcm");
  fs::create_directory_symlink(root, root / "b" / "loop");              // back up to the root
  fs::create_directory_symlink(dir.Path() / "elsewhere", root / "c");  // a folder outside
  fs::create_directory_symlink(root / "b", root / "d");                // a second way into b
  fs::create_symlink(root / "a.dcm", root / "link.dcm");

  std::vector<std::string> problems;
  const std::vector<std::string> files = zel::ListFolderFiles(root.string(), problems);
  const std::string r = root.string();
  EXPECT_EQ(files, (std::vector<std::string>{r + "/.hidden.dcm", r + "/a.dcm", r + "/b/im10", r + "/b/im2",
                                             r + "/c/e.dcm", r + "/link.dcm"}));
  EXPECT_TRUE(problems.empty());
}

TEST(FolderFiles, AFolderThatCannotBeReadIsNamed) {
  std::vector<std::string> problems;
  EXPECT_TRUE(zel::ListFolderFiles("/nonexistent/folder", problems).empty());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("/nonexistent/folder: ", 0), 0u) << problems[0];
}

}  // namespace
