// An output folder that cannot be made, or is there but takes no files, is said once per
// series with the folder and the system's reason, whatever the format (BrainVoyager's
// anatomical cube, whose file is skipped without a word of its own, too).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert/Converter.h"
#include "output/BuiltInFormats.h"
#include "support/DicomWriter.h"
#include "support/Messages.h"
#include "support/ScriptedContext.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

using testsupport::TempDir;

const char* const kFormats[] = {"spm", "meta", "bv", "nifti"};

// The first error line of one run of a one-file series into `dir`, with the folders the
// result gives as not made.
std::string FirstError(const std::string& format, const std::string& input, const std::string& dir) {
  testsupport::Messages log;
  zel::Converter converter(format);
  converter.AddFile(input.c_str(), false, &log);
  testsupport::ScriptedContext yes({}, zel::OverwriteAnswer::Yes, &log);
  const zel::RunResult result = converter.ConvertAll({{converter.GetSeriesList().at(0), dir}}, yes);
  std::string text = log.Errors().empty() ? "no error" : log.Errors().front();
  for (const zel::FileProblem& folder : result.series.at(0).foldersNotMade) {
    text += " | not made: " + folder.path + " (" + folder.reason + ")";
  }
  return text;
}

TEST(OutputFolder, ThatCannotBeMadeGivesTheFolderAndTheReason) {
  TempDir temp;
  const std::string input = testdicom::WriteFile(temp.File("im.dcm"), testdicom::MakeMrImage({}));
  testdicom::WriteFile(temp.File("taken"), std::string("a file"));
  const std::string dir = temp.File("taken/DOE^JOHN/4711_1") + "/";
  for (const char* format : kFormats) {
    SCOPED_TRACE(format);
    EXPECT_EQ(FirstError(format, input, dir), "Cannot create folder " + temp.File("taken/DOE^JOHN/4711_1") +
                                                  ": Not a directory | not made: " + dir + " (Not a directory)");
  }
}

TEST(OutputFolder, ThatTakesNoFilesGivesTheFolderAndTheReason) {
  TempDir temp;
  testsupport::OpenToEveryone(temp.Path().string());
  const std::string input = testdicom::WriteFile(temp.File("im.dcm"), testdicom::MakeMrImage({}));
  std::filesystem::create_directories(temp.File("locked"));
  std::filesystem::permissions(temp.File("locked"), std::filesystem::perms(0555));
  // Root writes into any folder: the runs are made as the user nobody.
  const std::string seen = testsupport::RunUnprivileged([&] {
    std::string text;
    for (const char* format : kFormats) text += FirstError(format, input, temp.File("locked") + "/") + "\n";
    return text;
  });
  std::string expected;
  for (size_t i = 0; i < std::size(kFormats); ++i) {
    expected += "Cannot write in folder " + temp.File("locked") + ": Permission denied\n";
  }
  EXPECT_EQ(seen, expected);
}

}  // namespace
