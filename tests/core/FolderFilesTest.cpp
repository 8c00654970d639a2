// The folder walk behind "Add folder" and the command-line tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "convert/Converter.h"
#include "convert/FolderFiles.h"
#include "output/BuiltInFormats.h"
#include "series/SeriesHandler.h"
#include "support/DicomWriter.h"
#include "support/Messages.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The parent folders come first, because opening an output stream does not create them and would
// fail silently.
void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

TEST(FolderFiles, EveryFileInPathOrderThroughLinkedFoldersEachFolderOnce) {
  testsupport::TempDir dir;
  const fs::path root = dir.Path() / "study";
  // Order is by characters, not by number: im10 precedes im2 because '1' sorts before '2'.
  Touch(root / "b" / "im2");
  Touch(root / "b" / "im10");
  Touch(root / ".hidden.dcm");
  Touch(root / "a.dcm");
  Touch(dir.Path() / "elsewhere" / "e.dcm");
  // Following this link without remembering the folders already walked would lead from the root
  // into b and back again.
  fs::create_directory_symlink(root, root / "b" / "loop");              // back up to the root
  fs::create_directory_symlink(dir.Path() / "elsewhere", root / "c");  // a folder outside
  // The walk reaches b before d, so b's files are listed under b and d adds nothing.
  fs::create_directory_symlink(root / "b", root / "d");                // a second way into b
  // The once-only rule is for folders. A link to a file is listed under its own name, even though
  // a.dcm is listed too.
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
  // A failed walk gives an empty list plus one problem, and does not throw. Searching backwards
  // from position 0 makes rfind a test of the prefix, so the system's wording after the colon is
  // left open.
  EXPECT_TRUE(zel::ListFolderFiles("/nonexistent/folder", problems).empty());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("/nonexistent/folder: ", 0), 0u) << problems[0];
}

// The walk and the intake together: exactly the DICOM files of a tree, whatever their
// names, and not a word about the others.
TEST(FolderFiles, AWalkedTreeGivesExactlyItsDicomFiles) {
  testsupport::TempDir dir;
  const fs::path root = dir.Path() / "tree";
  fs::create_directories(root);
  fs::create_directories(dir.Path() / "linked");
  std::vector<std::string> dicom;
  int instance = 0;
  for (const fs::path& path : {root / "a.dcm", root / "b.DCM", root / "c.IMA", root / "MR.1.2.3", root / "i123.MRDC.4",
                               dir.Path() / "linked" / "IM5"}) {
    testdicom::MrImage image;
    // Instance number and position differ from file to file, so the six images count as six
    // separate slices in the last check.
    image.instance = ++instance;
    image.position[2] = instance;
    testdicom::WriteFile(path.string(), testdicom::MakeMrImage(image));
  }
  std::ofstream(root / "notes.txt") << "not DICOM";
  // The 128 zero bytes stand where a DICOM preamble would, but the four bytes after them are not
  // "DICM".
  std::ofstream(root / "preview.png") << std::string(128, '\0') << "\x89PNG" << std::string(64, 'x');
  // At 100 bytes this file ends before the place of the "DICM" prefix, at offset 128.
  std::ofstream(root / "tiny.bin") << std::string(100, 'x');
  fs::create_directory_symlink(dir.Path() / "linked", root / "linked");
  fs::create_directory_symlink(root, root / "linked-root");

  testsupport::Messages log;
  std::vector<std::string> problems;
  zel::Converter converter("spm");
  std::vector<std::string> taken;
  for (const std::string& path : zel::ListFolderFiles(root.string(), problems)) {
    // The relative path is worked out on the text alone, without resolving links, so the file
    // behind the link stays "linked/IM5".
    if (converter.AddFile(path.c_str(), true, &log)) taken.push_back(fs::path(path).lexically_relative(root).string());
  }
  // Capitals sort before small letters, which puts MR.1.2.3 first.
  EXPECT_EQ(taken, (std::vector<std::string>{"MR.1.2.3", "a.dcm", "b.DCM", "c.IMA", "i123.MRDC.4", "linked/IM5"}));
  EXPECT_TRUE(problems.empty());
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_EQ(converter.GetHandler(converter.GetSeriesList().at(0))->GetNumberOfSlices(), 6);
}

}  // namespace
