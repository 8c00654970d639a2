/*
 * Checks how text read from DICOM files becomes the subject and series folders below an output
 * root, and that such text cannot lead out of the root. The tests go from single labels, through
 * the folder of one image, to a whole conversion whose files are then looked up on disk. For one
 * image, DirectoryOf writes the data set, reads it back as a series and returns its labels, which
 * MakeOutputPath joins to the root.
 */
#include "output/OutputDirectory.h"
#include "output/OutputNaming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "support/DicomWriter.h"
#include "support/ScriptedContext.h"
#include "support/TempDir.h"
#include "output/BuiltInFormats.h"
#include "convert/Converter.h"
#include "series/SeriesFiles.h"

namespace {

using testdicom::DataSet;
using testdicom::MakeMrImage;
using testdicom::MrImage;
using testsupport::TempDir;

// The image passes through a real file, so the labels come from what the reader finds there. The
// result is used after `dir` and `files` are gone, so it has to own its text.
zel::OutputDirectory DirectoryOf(const DataSet& dataSet) {
  TempDir dir;
  const std::string path = dir.File("image");
  testdicom::WriteFile(path, dataSet);
  zel::SeriesFiles files;
  files.AddFile(path.c_str());
  return GetOutputDirectory(files);
}

// Only a label that is "." or ".." as a whole turns into "_". Dots inside longer text stay, so
// "../x" loses just its slash and gives ".._x".
TEST(OutputDirectory, LabelsKeepWhatADirectoryNameMayHold) {
  // Only what changes where a path goes is replaced.
  const struct {
    const char* text;
    const char* label;
  } cases[] = {
      {"MR 7_12", "MR 7_12"}, {"../x", ".._x"},   {"a/b", "a_b"},     {".", "_"},
      {"..", "_"},            {"a\\b", "a_b"},  {"two\nlines", "two_lines"},
      {"cr\rend", "cr_end"}, {"Smith, J; (2)", "Smith, J; (2)"},
  };
  for (const auto& c : cases) EXPECT_EQ(zel::SanitizeLabel(c.text), c.label) << c.text;
  // The length 7 keeps the NUL inside the string. Without it the text would end at "nul" and the
  // case would test nothing.
  EXPECT_EQ(zel::SanitizeLabel(std::string("nul\0pad", 7)), "nul_pad");
}

// The series label is the study ID, an underscore and the series number, which is 12 by default:
// "../x" gives ".._x_12".
TEST(OutputDirectory, DefaultLabelsFromTheFilesStayInsideTheRoot) {
  const struct {
    const char* patient;
    const char* studyId;
    const char* subject;
    const char* series;
  } cases[] = {
      {"DOE^JOHN", "MR 7", "DOE^JOHN", "MR 7_12"},
      {"a/b", "../x", "a_b", ".._x_12"},
      {".", "4711", "_", "4711_12"},
      {"two\nlines", "a\\b", "two_lines", "a_b_12"},
  };
  for (const auto& c : cases) {
    MrImage image;
    image.patientName = c.patient;
    image.studyId = c.studyId;
    const zel::OutputDirectory directory = DirectoryOf(MakeMrImage(image));
    EXPECT_EQ(directory.subject, c.subject) << c.patient;
    EXPECT_EQ(directory.series, c.series) << c.studyId;
    const std::string path = MakeOutputPath("/data/out", directory, true);
    // Normalizing resolves each ".." first, so a path that climbs would no longer begin with the
    // root. The slash at the end of the prefix keeps a sibling such as "/data/outside" from
    // passing.
    EXPECT_EQ(std::filesystem::path(path).lexically_normal().string().rfind("/data/out/", 0), 0u) << path;
  }
}

TEST(OutputDirectory, SubjectAndSeriesLabels) {
  zel::OutputDirectory plain = DirectoryOf(MakeMrImage({}));
  EXPECT_EQ(plain.subjectKey, "DOE^JOHN");
  EXPECT_EQ(plain.subject, "DOE^JOHN");
  EXPECT_EQ(plain.series, "4711_12");
  EXPECT_EQ(MakeOutputPath("/data/out", plain, true), "/data/out/DOE^JOHN/4711_12/");
  // With false the labels are left out and the files go straight into the root.
  EXPECT_EQ(MakeOutputPath("/data/out", plain, false), "/data/out/");

  MrImage image;
  image.patientName = "Smith, J";
  // The series number is used as a number, so "007" gives 7 in the label.
  zel::OutputDirectory unsafe = DirectoryOf(MakeMrImage(image).Text(0x0020, 0x0011, "IS", "007"));
  EXPECT_EQ(unsafe.subjectKey, "Smith, J");
  EXPECT_EQ(unsafe.subject, "Smith, J");  // spaces and punctuation stay
  EXPECT_EQ(unsafe.series, "4711_7");

  // A missing patient name has a fallback text, but a missing study ID stays empty and a missing
  // series number counts as 0, which leaves "_0".
  zel::OutputDirectory missing = DirectoryOf(MakeMrImage({}).Remove(0x0010, 0x0010).Remove(0x0020, 0x0010).Remove(0x0020, 0x0011));
  EXPECT_EQ(missing.subjectKey, "no_name");
  EXPECT_EQ(missing.subject, "no_name");
  EXPECT_EQ(missing.series, "_0");
}

// Every regular file below `dir`, relative to it.
std::vector<std::string> FilesBelow(const std::filesystem::path& dir) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), dir).string());
  }
  // The directory iterator promises no order, so the names are sorted before they are compared
  // with a literal list.
  std::sort(files.begin(), files.end());
  return files;
}

TEST(OutputDirectory, TextFromTheFilesNeverLeadsOutOfTheRoot) {
  TempDir input, work;
  // The root lies two levels down, so a path that climbs one or two steps still ends inside
  // `work`, where the last check would count it.
  const std::filesystem::path root = work.Path() / "deep" / "root";
  std::filesystem::create_directories(root);

  MrImage climbing;
  climbing.patientName = "..";
  climbing.studyId = "../../x";
  climbing.seriesDescription = "../../etc/passwd";
  MrImage described;
  // A UID of its own makes this a second series. Its empty study ID gives the folder "_12", while
  // the file name takes the study description instead and becomes "._.._up_y_12".
  described.seriesUid = "1.2.3.4.6";
  described.patientName = ".";
  described.studyId = "";
  testdicom::WriteFile(input.File("a"), MakeMrImage(climbing));
  testdicom::WriteFile(input.File("b"), MakeMrImage(described).Text(0x0008, 0x1030, "LO", "../up/y"));

  testsupport::ScriptedContext answers({}, zel::OverwriteAnswer::Yes);
  zel::Converter converter("spm");
  ASSERT_TRUE(converter.AddFile(input.File("a").c_str(), false));
  ASSERT_TRUE(converter.AddFile(input.File("b").c_str(), false));
  std::map<std::string, std::string> jobs;
  for (const std::string& uid : converter.GetSeriesList()) {
    jobs[uid] = MakeOutputPath(root.string(), GetOutputDirectory(converter.GetSeriesFiles(uid)), true);
  }
  converter.ConvertAll(jobs, answers);

  EXPECT_EQ(FilesBelow(root), (std::vector<std::string>{
                                  "_/.._.._x_12/.._.._.._x_12.hdr",
                                  "_/.._.._x_12/.._.._.._x_12.img",
                                  "_/_12/._.._up_y_12.hdr",
                                  "_/_12/._.._up_y_12.img",
                              }));
  EXPECT_EQ(FilesBelow(work.Path()).size(), 4u);
}

}  // namespace
