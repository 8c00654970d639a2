// Series that the naming rules give one name in one folder (a series and a secondary capture
// exported with it, an archive's copy of a series under new UIDs) write files of their own:
// the listing and the run name each file once, the same with every number of jobs.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "support/DicomWriter.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// Series `uid` of 2 slices under `dir`, named DOE_JOHN_4711_12 by default.
void WriteSeries(const std::string& dir, const std::string& uid, const std::string& patient, int offset) {
  fs::create_directories(dir);
  for (int slice = 0; slice < 2; ++slice) {
    testdicom::MrImage image;
    image.seriesUid = uid;
    image.patientName = patient;
    image.instance = slice + 1;
    image.position[2] = 3.0 * slice;
    image.pixels.assign(16, static_cast<uint16_t>(offset + slice));
    testdicom::WriteFile(dir + "/IM" + std::to_string(slice) + ".dcm", testdicom::MakeMrImage(image));
  }
}

// The last 16-bit sample of an image file: the series' offset + 1 (see WriteSeries).
int LastSample(const std::string& image) {
  return image.size() < 2 ? -1 : static_cast<unsigned char>(image[image.size() - 2]) | static_cast<unsigned char>(image.back()) << 8;
}

struct Outcome {
  int status = -1;
  std::string out, err;
  std::map<std::string, std::string> files;
};

Outcome ConvertTo(const std::string& in, std::vector<std::string> arguments) {
  TempDir temp;
  const std::string out = temp.File("out");
  arguments.insert(arguments.end(), {"-o", out, in});
  const testsupport::ProgramResult run = clitest::Convert(arguments);
  Outcome outcome{run.status, run.out, run.err, clitest::ReadTree(out)};
  for (std::string* text : {&outcome.out, &outcome.err}) {
    for (size_t at = text->find(out); at != std::string::npos; at = text->find(out, at)) text->replace(at, out.size(), "OUT");
  }
  return outcome;
}

// The files --list names, each as "<output folder><file>".
std::vector<std::string> ListedFiles(const std::string& listing) {
  std::vector<std::string> files;
  std::string folder;
  size_t start = 0;
  for (size_t end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = listing.substr(start, end - start);
    if (line.rfind("  output:", 0) == 0) folder = line.substr(line.find_first_not_of(' ', 9));
    else if (line.rfind("           ", 0) == 0) files.push_back(folder + line.substr(11));
  }
  return files;
}

// The listing, and runs with one, two and every core, ten of each, give the same lines and
// files; every file is listed and written once.
void ExpectEveryFileOnce(const std::string& in, const std::vector<std::string>& options, size_t files) {
  std::vector<std::string> list = options;
  list.push_back("--list");
  const Outcome listed = ConvertTo(in, list);
  ASSERT_EQ(listed.status, 0) << listed.err;
  const std::vector<std::string> names = ListedFiles(listed.out);
  EXPECT_EQ(names.size(), files) << listed.out;
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << listed.out;
  std::set<std::string> written;
  for (const std::string& name : names) written.insert(name.substr(4));  // "OUT/"
  std::vector<std::string> convert = options;
  convert.insert(convert.end(), {"--overwrite", "always", "-j", "1"});
  const Outcome serial = ConvertTo(in, convert);
  EXPECT_EQ(serial.status, 0) << serial.err;
  std::set<std::string> tree;
  for (const auto& entry : serial.files) tree.insert(entry.first);
  EXPECT_EQ(tree, written);
  EXPECT_NE(serial.err.find("2 series converted, " + std::to_string(files) + " files written, 0 files skipped"),
            std::string::npos)
      << serial.err;
  for (const std::vector<std::string>& jobs : {std::vector<std::string>{"-j", "1"}, {"-j", "2"}, {}}) {
    for (int run = 0; run < 10; ++run) {
      std::vector<std::string> again = options;
      again.insert(again.end(), {"--overwrite", "always"});
      again.insert(again.end(), jobs.begin(), jobs.end());
      const Outcome outcome = ConvertTo(in, again);
      SCOPED_TRACE((jobs.empty() ? std::string("every core") : "-j " + jobs[1]) + ", run " + std::to_string(run));
      EXPECT_EQ(outcome.status, serial.status);
      EXPECT_EQ(outcome.out, serial.out);
      EXPECT_EQ(outcome.err, serial.err);
      EXPECT_EQ(outcome.files, serial.files);
    }
  }
}

TEST(SameName, TwoSeriesOfOneNameInOneFolderWriteFilesOfTheirOwn) {
  TempDir temp;
  const std::string in = temp.File("in");
  WriteSeries(in + "/series", "2.25.2001", "DOE_JOHN", 100);
  WriteSeries(in + "/copy", "2.25.2002", "DOE_JOHN", 200);
  ExpectEveryFileOnce(in, {"-f", "nifti"}, 4);
  const Outcome run = ConvertTo(in, {"-f", "nifti", "-j", "1"});
  const std::string folder = "DOE_JOHN/4711_12/";
  EXPECT_EQ(run.files.count(folder + "DOE_JOHN_4711_12.nii"), 1u);
  EXPECT_EQ(run.files.count(folder + "DOE_JOHN_4711_12a.nii"), 1u);
  // The smaller UID keeps the name, whichever folder comes first.
  EXPECT_EQ(LastSample(run.files.at(folder + "DOE_JOHN_4711_12.nii")), 101);
  // A renamed series keeps the user's name; the default one gives way.
  const Outcome renamed = ConvertTo(in, {"-f", "nifti", "--name", "2.25.2002=DOE_JOHN_4711_12", "-j", "1"});
  EXPECT_EQ(renamed.files.count(folder + "DOE_JOHN_4711_12a.nii"), 1u);
  EXPECT_EQ(LastSample(renamed.files.at(folder + "DOE_JOHN_4711_12.nii")), 201);
}

TEST(SameName, OneFolderForAllSeriesTellsApartWhatSeparateFoldersKeepApart) {
  TempDir temp;
  const std::string in = temp.File("in");
  // One name, DOE_JOHN_4711_12, in the subject folders "DOE JOHN" and "DOE_JOHN".
  WriteSeries(in + "/a", "2.25.2001", "DOE JOHN", 100);
  WriteSeries(in + "/b", "2.25.2002", "DOE_JOHN", 200);
  const Outcome separate = ConvertTo(in, {"-f", "spm"});
  EXPECT_EQ(separate.files.count("DOE JOHN/4711_12/DOE_JOHN_4711_12.img"), 1u);
  EXPECT_EQ(separate.files.count("DOE_JOHN/4711_12/DOE_JOHN_4711_12.img"), 1u);
  ExpectEveryFileOnce(in, {"-f", "spm", "--flat"}, 4);
  const Outcome flat = ConvertTo(in, {"-f", "spm", "--flat"});
  EXPECT_EQ(flat.files.count("DOE_JOHN_4711_12a.img"), 1u);
}

// A series and the secondary captures exported with it: one series number and description,
// two series UIDs, in the real scanner files.
TEST(SameName, AnExportedSecondaryCaptureBesideItsSeries) {
  const fs::path peers = testsupport::PeerSuite("dcm_qa_xa30i");
  const fs::path suite = peers.empty() ? fs::path() : peers / "In";
  if (suite.empty() || !fs::is_directory(suite / "19001_asl_2d_tra")) GTEST_SKIP() << "no ../shared/peer-suites beside the project";
  TempDir temp;
  const std::string in = temp.File("in");
  fs::create_directories(in);
  fs::create_directory_symlink(suite / "19001_asl_2d_tra", in + "/19001_asl_2d_tra");
  ExpectEveryFileOnce(in, {"-f", "nifti", "--no-sidecar"}, 2);
}

}  // namespace
