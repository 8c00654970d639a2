// What joins a series on the command line: objects that hold no image are set aside with a
// line that fails nothing, and the series numbers of one series UID are series of their own,
// the same for every number of jobs. The real cases come from the peer suites beside the
// project (../shared/peer-suites), skipped when they are absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "support/DicomWriter.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using clitest::Convert;
using testsupport::TempDir;

// Raw data beside the images of its series, and a report in a folder of its own.
TEST(SeriesIntake, ObjectsWithoutImagesAreSetAsideAndFailNothing) {
  TempDir temp;
  clitest::WritePlainSeries(temp.File("in"));
  testdicom::MrImage raw;
  raw.seriesUid = clitest::kPlainUid;
  raw.seriesNumber = 7;
  raw.instance = 99;
  const std::string rawPath = testdicom::WriteFile(
      temp.File("in/plain/raw.dcm"),
      testdicom::MakeMrImage(raw).Text(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.66").Remove(0x7FE0, 0x0010));
  fs::create_directories(temp.File("reports"));
  const std::string report = testdicom::WriteFile(
      temp.File("reports/sr.dcm"),
      testdicom::MakeMrImage({}).Text(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.88.33").Remove(0x7FE0, 0x0010));

  testsupport::ProgramResult run = Convert({"-q", "-o", temp.File("out"), temp.File("in/plain")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, rawPath + ": holds no image (Raw Data Storage); set aside\n");
  EXPECT_EQ(clitest::ReadTree(temp.File("out")).size(), 4u);  // two volumes, .hdr and .img

  // Objects alone make no series; their folder holds DICOM files all the same.
  run = Convert({"-o", temp.File("out2"), temp.File("reports")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, report + ": holds no image (Comprehensive SR Storage); set aside\nNo DICOM series found.\n");
  EXPECT_FALSE(fs::exists(temp.File("out2")));
}

TEST(SeriesIntake, RawDataBesideAnEnhancedImageLeavesTheImageConverted) {
  const fs::path suite = testsupport::PeerSuite("dcm_qa_cs_dl");
  if (suite.empty()) GTEST_SKIP() << "no ../shared/peer-suites beside the project";
  const fs::path in = suite / "In" / "Philips" / "201_T1W_TSE_Sno_CSno_CSAIno";
  TempDir temp;
  testsupport::ProgramResult run = Convert({"-q", "-f", "nifti", "-o", temp.File("out"), in.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, (in / "0001_Raw.dcm").string() + ": holds no image (Raw Data Storage); set aside\n");
  EXPECT_EQ(clitest::ReadTree(temp.File("out"), ".nii").size(), 1u);
}

// One image in nine files of seven transfer syntaxes, one series UID, series numbers 1 to 9:
// nine series, each the same image, with the same files and lines on one thread or several.
TEST(SeriesIntake, EverySeriesNumberOfOneUidIsWritten) {
  const fs::path suite = testsupport::PeerSuite("dcm_qa_ts");
  if (suite.empty()) GTEST_SKIP() << "no ../shared/peer-suites beside the project";
  const std::string uid = "1.3.12.2.1107.5.2.32.35131.2014031012481958900586557.0.0.0";
  TempDir temp;
  testsupport::ProgramResult list = Convert({"-j", "1", "--list", (suite / "In").string()});
  EXPECT_EQ(list.status, 0) << list.err;
  for (int number = 1; number <= 9; ++number) {
    const std::string key = number == 1 ? uid : uid + "#" + std::to_string(number);
    EXPECT_NE(("\n" + list.out).find("\n" + key + "\n  subject: stc_test"), std::string::npos) << key;
  }
  std::map<std::string, std::string> one;
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    const std::string out = temp.File(std::string("out") + jobs);
    testsupport::ProgramResult run = Convert({"-q", "-j", jobs, "-f", "nifti", "-o", out, (suite / "In").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::map<std::string, std::string> images = clitest::ReadTree(out, ".nii");
    ASSERT_EQ(images.size(), 9u);
    for (const auto& [name, bytes] : images) EXPECT_EQ(bytes, images.begin()->second) << name;
    EXPECT_TRUE(images.count("stc_test/1_9/stc_test_1_9.nii"));
    if (one.empty()) {
      one = clitest::ReadTree(out);
    } else {
      EXPECT_EQ(clitest::ReadTree(out), one);
    }
  }
  // A numbered series is asked for by its key.
  testsupport::ProgramResult chosen =
      Convert({"-q", "--series", uid + "#4", "-f", "nifti", "-o", temp.File("chosen"), (suite / "In").string()});
  EXPECT_EQ(chosen.status, 0) << chosen.err;
  const std::map<std::string, std::string> written = clitest::ReadTree(temp.File("chosen"), ".nii");
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written.begin()->first, "stc_test/1_4/stc_test_1_4.nii");
}

}  // namespace
