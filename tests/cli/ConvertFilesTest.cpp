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
#include "output/bv/BvOptions.h"
#include "output/meta/MetaOptions.h"
#include "convert/Converter.h"
#include "support/TempDir.h"
#include "support/WriterOptions.h"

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
  std::string format;
  bool separateDirectories;
  std::function<void(zel::Converter&)> configure;
  std::vector<std::string> series;
  size_t files;                        // how many files the conversion gives
};

std::vector<Case> Cases() {
  using testsupport::EditOptions;
  auto uid = [](zel::Converter& c, const char* printed) {
    for (const std::string& known : c.GetSeriesList())
      if (known.c_str() == std::string(printed)) return known;
    return std::string();
  };
  return {
      // 2 + 3 volumes of hdr/img, 1 of the anatomy
      {"spm", {}, "spm", true, {}, {}, 12},
      {"spm --flat", {"--flat"}, "spm", false, {}, {}, 12},
      // plain: vmr; mosaic: fmr + 4 stc; anatomy: vmr
      {"bv", {"-f", "bv"}, "bv", true, {}, {}, 7},
      {"bv --skip-volumes 1", {"-f", "bv", "--skip-volumes", "1"}, "bv", true,
       [](zel::Converter& c) { EditOptions<zel::BvOptions>(c, [](zel::BvOptions& o) { o.skipVolumes = 1; }); }, {},
       7},
      {"bv --v16", {"-f", "bv", "--v16"}, "bv", true,
       [](zel::Converter& c) { EditOptions<zel::BvOptions>(c, [](zel::BvOptions& o) { o.saveV16 = true; }); }, {}, 9},
      {"meta", {"-f", "meta"}, "meta", true, {}, {}, 12},
      {"meta --field", {"-f", "meta", "--field", "REPETITION_TIME", "--field", "SERIES_DESCRIPTION"},
       "meta", true,
       [](zel::Converter& c) {
         EditOptions<zel::MetaOptions>(
             c, [](zel::MetaOptions& o) { o.extraFields = {"REPETITION_TIME", "SERIES_DESCRIPTION"}; });
       },
       {}, 12},
      {"--series", {"--series", clitest::kMosaicUid, "--series", clitest::kAnatomyUid}, "spm",
       true, {}, {clitest::kMosaicUid, clitest::kAnatomyUid}, 8},
      {"--name", {"--name", std::string(clitest::kPlainUid) + "=run a/b", "-f", "meta"}, "meta", true,
       [&](zel::Converter& c) { c.SetOutputName(uid(c, clitest::kPlainUid), "run a/b"); }, {}, 12},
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
  ConvertWithCore(temp.File("core"), temp.File("out-core"), "meta", false,
                  [](zel::Converter& c) {
                    testsupport::EditOptions<zel::MetaOptions>(c, [](zel::MetaOptions& o) { o.headerOnly = true; });
                  });
  testsupport::ProgramResult run =
      Convert({"-q", "-f", "meta", "--header-only", "-o", temp.File("out-cli"), temp.File("cli")});
  EXPECT_EQ(run.status, 0) << run.err;

  std::map<std::string, std::string> expected = ReadTree(temp.File("core"), ".mhd");
  EXPECT_EQ(expected.size(), 3u);  // two volumes of the plain series, one of the anatomy
  ExpectSameTree(expected, ReadTree(temp.File("cli"), ".mhd"));
  EXPECT_FALSE(fs::exists(temp.File("out-cli")));
}

}  // namespace
