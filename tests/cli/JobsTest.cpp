// -j N converts series at once on N threads and gives what one thread gives: the same files,
// the same lines in the same order, the questions in series order and, after Cancel,
// exactly the files a serial run leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "support/Command.h"
#include "support/DicomWriter.h"
#include "support/MosaicImage.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using clitest::Convert;
using testsupport::TempDir;

struct Outcome {
  int status = -1;
  std::string out, err;
  std::map<std::string, std::string> files;
  std::vector<std::string> folders;
};

// The fixture series converted with `arguments` and `answers` on standard input into a fresh
// copy of `existing` (relative path -> contents).
Outcome ConvertInto(const std::string& input, const std::vector<std::string>& arguments, const std::string& answers = "",
            const std::map<std::string, std::string>& existing = {}) {
  TempDir temp;
  const std::string out = temp.File("out");
  for (const auto& [path, contents] : existing) {
    fs::create_directories(fs::path(out + "/" + path).parent_path());
    std::FILE* file = std::fopen((out + "/" + path).c_str(), "wb");
    std::fwrite(contents.data(), 1, contents.size(), file);
    std::fclose(file);
  }
  std::vector<std::string> all = arguments;
  all.insert(all.end(), {"-o", out, input});
  const testsupport::ProgramResult run = Convert(all, answers);
  Outcome outcome{run.status, run.out, run.err, clitest::ReadTree(out), {}};
  if (fs::exists(out)) {
    for (const auto& entry : fs::recursive_directory_iterator(out))
      if (entry.is_directory()) outcome.folders.push_back(fs::relative(entry.path(), out).string());
  }
  std::sort(outcome.folders.begin(), outcome.folders.end());
  // The output root is a temporary folder of its own each time.
  for (std::string* text : {&outcome.out, &outcome.err}) {
    for (size_t at = text->find(out); at != std::string::npos; at = text->find(out, at)) text->replace(at, out.size(), "OUT");
  }
  return outcome;
}

void ExpectSame(const Outcome& serial, const Outcome& parallel) {
  EXPECT_EQ(parallel.status, serial.status);
  EXPECT_EQ(parallel.out, serial.out);
  EXPECT_EQ(parallel.err, serial.err);
  EXPECT_EQ(parallel.files, serial.files);
  EXPECT_EQ(parallel.folders, serial.folders);
}

TEST(Jobs, EveryFormatGivesTheFilesAndLinesOfOneThread) {
  TempDir temp;
  const std::string in = temp.File("in");
  clitest::WriteAllSeries(in);
  // Files the reader refuses, whose lines come in the order of the files too.
  for (const char* name : {"a_short.dcm", "plain/m_short.dcm", "z_short.dcm"}) {
    std::FILE* file = std::fopen((in + "/" + name).c_str(), "wb");
    std::fputs("not DICOM", file);
    std::fclose(file);
  }
  const Outcome listed = ConvertInto(in, {"--list", "-j", "1"});
  EXPECT_NE(listed.err.find("a_short.dcm: File is <128 bytes."), std::string::npos) << listed.err;
  EXPECT_NE(listed.out.find(clitest::kMosaicUid), std::string::npos) << listed.out;
  ExpectSame(listed, ConvertInto(in, {"--list", "-j", "5"}));
  for (const char* format : {"spm", "meta", "bv", "nifti"}) {
    SCOPED_TRACE(format);
    const Outcome serial = ConvertInto(in, {"-f", format, "-j", "1"});
    ASSERT_EQ(serial.status, 1) << serial.err;
    ASSERT_FALSE(serial.files.empty());
    for (const char* jobs : {"2", "3", "8"}) {
      SCOPED_TRACE(std::string("-j ") + jobs);
      ExpectSame(serial, ConvertInto(in, {"-f", format, "-j", jobs}));
    }
  }
}

// The real scanner files: mosaics, diffusion, multi-frame, every compression, and files the
// reader refuses, all in one run.
TEST(Jobs, TheRealFilesGiveTheFilesAndLinesOfOneThread) {
  const fs::path fixtures = testsupport::FixturesDir();
  if (fixtures.empty()) GTEST_SKIP() << "the real scanner files are not there";
  for (const char* format : {"spm", "meta", "bv", "nifti"}) {
    SCOPED_TRACE(format);
    const Outcome serial = ConvertInto(fixtures.string(), {"-f", format, "-j", "1"});
    ASSERT_GT(serial.files.size(), 20u) << serial.err;
    ExpectSame(serial, ConvertInto(fixtures.string(), {"-f", format, "-j", "8"}));
  }
}

TEST(Jobs, QuestionsComeInSeriesOrderAndCancelLeavesWhatOneThreadLeaves) {
  TempDir temp;
  const std::string in = temp.File("in");
  clitest::WriteAllSeries(in);
  const Outcome fresh = ConvertInto(in, {"-q", "-j", "1"});
  ASSERT_EQ(fresh.status, 0) << fresh.err;
  // Every second file of the earlier run is there again, stale.
  std::map<std::string, std::string> stale;
  bool take = false;
  for (const auto& entry : fresh.files) {
    if ((take = !take)) stale[entry.first] = "old contents";
  }
  ASSERT_GE(stale.size(), 3u);
  const struct {
    const char* what;
    const char* answers;
  } scripts[] = {
      {"no, then yes to all", "n\na\n"},
      {"yes, then cancel", "y\nc\n"},
      {"cancel at once", "c\n"},
      {"no to all of them", "n\nn\nn\nn\nn\nn\nn\nn\nn\nn\n"},
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.what);
    const Outcome serial = ConvertInto(in, {"--overwrite", "ask", "-j", "1"}, script.answers, stale);
    ExpectSame(serial, ConvertInto(in, {"--overwrite", "ask", "-j", "4"}, script.answers, stale));
  }
}

// What the questions about a series find wrong (a 2004A mosaic without its CSA headers: its
// slice count and its matrix), and the lines that say which existing files were kept, keep
// their places among the series' lines with every number of jobs.
TEST(Jobs, HeldLinesAndNoticesKeepTheirPlacesOnEveryThread) {
  TempDir temp;
  const std::string in = temp.File("in");
  clitest::WriteAllSeries(in);
  fs::create_directories(in + "/old");
  for (int v = 1; v <= 2; ++v) {
    testdicom::SyngoMosaic mosaic;
    mosaic.softwareVersion = "syngo MR 2004A 4VA25A";
    mosaic.image.seriesUid = "2.25.1009";
    mosaic.image.seriesNumber = 19;
    mosaic.image.instance = mosaic.image.acquisition = v;
    mosaic.image.rows = mosaic.image.columns = 8;
    mosaic.image.pixels.assign(64, 7);
    testdicom::DataSet data = testdicom::MakeSyngoMosaic(mosaic);
    for (uint16_t element : {0x0010, 0x1008, 0x1010, 0x1018, 0x1020}) data.Remove(0x0029, element);
    testdicom::WriteFile(in + "/old/MR" + std::to_string(v), data);
  }
  for (const char* format : {"spm", "bv"}) {
    SCOPED_TRACE(format);
    const Outcome fresh = ConvertInto(in, {"-f", format, "-j", "1"});
    EXPECT_NE(fresh.err.find("\nUnable to find number of slices\n"), std::string::npos) << fresh.err;
    ExpectSame(fresh, ConvertInto(in, {"-f", format, "-j", "4"}));
    const Outcome kept = ConvertInto(in, {"-f", format, "-j", "1"}, "", fresh.files);
    EXPECT_NE(kept.err.find(" exists: kept (use --overwrite always to replace it)\n"), std::string::npos) << kept.err;
    ExpectSame(kept, ConvertInto(in, {"-f", format, "-j", "4"}, "", fresh.files));
  }
}

TEST(Jobs, ANumberOfJobsIsOneOrMore) {
  for (const char* jobs : {"0", "-2", "two", "", "3x"}) {
    SCOPED_TRACE(jobs);
    const testsupport::ProgramResult run = Convert({"-j", jobs, "in"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("tessary-convert: --jobs needs a number from 1 to 1024, not '" + std::string(jobs) + "'"),
              std::string::npos)
        << run.err;
  }
}

}  // namespace

namespace {

// One series read on several threads: its files are read at once, and a short one among them
// refuses the series with the line one thread gives, naming the first short file.
TEST(Jobs, OneSeriesReadOnSeveralThreadsIsRefusedAsOnOne) {
  TempDir temp;
  const std::string in = temp.File("in");
  clitest::WritePlainSeries(in);
  clitest::WriteMosaicSeries(in + "/mosaic");
  std::map<std::string, std::vector<std::string>> folders;
  for (const auto& entry : fs::recursive_directory_iterator(in))
    if (entry.is_regular_file()) folders[entry.path().parent_path().string()].push_back(entry.path().string());
  for (const std::string& uid : {std::string(clitest::kPlainUid), std::string(clitest::kMosaicUid)}) {
    SCOPED_TRACE(uid);
    const Outcome whole = ConvertInto(in, {"--series", uid, "-j", "1"});
    ASSERT_EQ(whole.status, 0) << whole.err;
    ExpectSame(whole, ConvertInto(in, {"--series", uid, "-j", "6"}));
  }
  // The last two files of each series lose their last bytes: the first of them is named.
  for (auto& [folder, files] : folders) {
    std::sort(files.begin(), files.end());
    for (size_t k = files.size() - 2; k < files.size(); ++k) fs::resize_file(files[k], fs::file_size(files[k]) - 4);
  }
  for (const std::string& uid : {std::string(clitest::kPlainUid), std::string(clitest::kMosaicUid)}) {
    SCOPED_TRACE(uid);
    const Outcome serial = ConvertInto(in, {"--series", uid, "-j", "1"});
    EXPECT_EQ(serial.status, 1);
    EXPECT_NE(serial.err.find("the pixel data holds fewer than"), std::string::npos) << serial.err;
    ExpectSame(serial, ConvertInto(in, {"--series", uid, "-j", "6"}));
  }
}

}  // namespace
