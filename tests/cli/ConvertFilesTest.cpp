// The files tessary-convert writes are the core's, byte for byte: for each format and
// option the program's output tree equals the tree of the same conversion done here
// through Converter and the writers.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "output/BuiltInFormats.h"
#include "output/bv/BvOutputter.h"
#include "output/meta/MetaOutputter.h"
#include "output/Outputter.h"
#include "convert/Converter.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using clitest::Convert;
using clitest::ConvertWithCore;
using clitest::ReadTree;
using testsupport::TempDir;

// The names of both trees and, for files in both, whether their bytes agree.
void ExpectSameTree(const std::map<std::string, std::string>& expected,
                    const std::map<std::string, std::string>& actual) {
  std::vector<std::string> expectedNames, actualNames;
  for (const auto& entry : expected) expectedNames.push_back(entry.first);
  for (const auto& entry : actual) actualNames.push_back(entry.first);
  ASSERT_EQ(expectedNames, actualNames);
  for (const auto& [name, bytes] : expected) {
    EXPECT_TRUE(bytes == actual.at(name)) << name << " differs (" << bytes.size() << " bytes expected, "
                                          << actual.at(name).size() << " written)";
  }
}

struct Case {
  const char* title;
  std::vector<std::string> arguments;  // besides -o, --overwrite always and the input folder
  int format;
  bool separateDirectories;
  std::function<void(zel::Converter&)> configure;
  std::vector<std::string> series;
  size_t files;                        // how many files the conversion gives
};

std::vector<Case> Cases() {
  auto bv = [](zel::Converter& c) { return dynamic_cast<zel::BvOutputter*>(c.outputter); };
  auto meta = [](zel::Converter& c) { return dynamic_cast<zel::MetaOutputter*>(c.outputter); };
  auto uid = [](zel::Converter& c, const char* printed) {
    for (const std::string& known : c.GetSeriesList())
      if (known.c_str() == std::string(printed)) return known;
    return std::string();
  };
  return {
      // 2 + 3 volumes of hdr/img, 1 of the anatomy
      {"spm", {}, zel::kSpmAnalyzeFormat, true, {}, {}, 12},
      {"spm --flat", {"--flat"}, zel::kSpmAnalyzeFormat, false, {}, {}, 12},
      // plain: vmr; mosaic: fmr + 4 stc; anatomy: vmr
      {"bv", {"-f", "bv"}, zel::kBrainVoyagerFormat, true, {}, {}, 7},
      {"bv --skip-volumes 1", {"-f", "bv", "--skip-volumes", "1"}, zel::kBrainVoyagerFormat, true,
       [&](zel::Converter& c) { bv(c)->skipVolumes = 1; }, {}, 7},
      {"bv --v16", {"-f", "bv", "--v16"}, zel::kBrainVoyagerFormat, true,
       [&](zel::Converter& c) { bv(c)->saveV16 = true; }, {}, 9},
      {"meta", {"-f", "meta"}, zel::kMetaImageFormat, true, {}, {}, 12},
      {"meta --field", {"-f", "meta", "--field", "REPETITION_TIME", "--field", "SERIES_DESCRIPTION"},
       zel::kMetaImageFormat, true,
       [&](zel::Converter& c) { meta(c)->extraFields = {"REPETITION_TIME", "SERIES_DESCRIPTION"}; }, {}, 12},
      {"--series", {"--series", clitest::kMosaicUid, "--series", clitest::kAnatomyUid}, zel::kSpmAnalyzeFormat,
       true, {}, {clitest::kMosaicUid, clitest::kAnatomyUid}, 8},
      {"--name", {"--name", std::string(clitest::kPlainUid) + "=run a/b", "-f", "meta"}, zel::kMetaImageFormat, true,
       [&](zel::Converter& c) { c.outputter->SetOutputName(uid(c, clitest::kPlainUid), "run a/b"); }, {}, 12},
  };
}

TEST(ConvertFiles, EqualTheCoresForEveryFormatAndOption) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.title);
    TempDir temp;
    clitest::WriteAllSeries(temp.File("in"));
    ConvertWithCore(temp.File("in"), temp.File("core"), c.format, c.separateDirectories, c.configure, c.series);

    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"-q", "--overwrite", "always", "-o", temp.File("cli"), temp.File("in")});
    testsupport::ProgramResult run = Convert(arguments);
    EXPECT_EQ(run.status, 0) << run.err;

    std::map<std::string, std::string> expected = ReadTree(temp.File("core"));
    EXPECT_EQ(expected.size(), c.files);
    ExpectSameTree(expected, ReadTree(temp.File("cli")));
  }
}

// Headers beside the DICOM files: the program writes the core's headers into a copy of
// the input that the core has not touched.
TEST(ConvertFiles, HeaderOnlyHeadersEqualTheCores) {
  TempDir temp;
  clitest::WritePlainSeries(temp.File("core"));
  clitest::WriteAnatomicalSeries(temp.File("core"));
  fs::copy(temp.File("core"), temp.File("cli"), fs::copy_options::recursive);
  ConvertWithCore(temp.File("core"), temp.File("out-core"), zel::kMetaImageFormat, false,
                  [](zel::Converter& c) { dynamic_cast<zel::MetaOutputter*>(c.outputter)->headerOnly = true; });
  testsupport::ProgramResult run =
      Convert({"-q", "-f", "meta", "--header-only", "-o", temp.File("out-cli"), temp.File("cli")});
  EXPECT_EQ(run.status, 0) << run.err;

  std::map<std::string, std::string> expected = ReadTree(temp.File("core"), ".mhd");
  EXPECT_EQ(expected.size(), 3u);  // two volumes of the plain series, one of the anatomy
  ExpectSameTree(expected, ReadTree(temp.File("cli"), ".mhd"));
  EXPECT_FALSE(fs::exists(temp.File("out-cli")));
}

}  // namespace
