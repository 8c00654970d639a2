// Two series that the naming rules give one name in one folder never write to one file: the
// later ones get letters appended, by a rule that does not depend on the order the files
// came in, and a run refuses a series whose files another series of the run writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/Converter.h"
#include "output/OutputNaming.h"
#include "support/DicomWriter.h"
#include "support/TempDir.h"

namespace {

using testdicom::MrImage;
using testsupport::TempDir;
using zel::NameClaim;

TEST(DistinctNames, LaterClaimsOfANameInItsFolderGetLetters) {
  struct Case {
    const char* what;
    std::vector<NameClaim> claims;
    std::vector<std::string> names;
  };
  std::vector<NameClaim> many(28, NameClaim{"f", "X", false});
  std::vector<std::string> lettered{"X"};
  for (char c = 'a'; c <= 'z'; ++c) lettered.push_back(std::string("X") + c);
  lettered.push_back("Xaa");
  const std::vector<Case> cases = {
      {"different names", {{"f", "X"}, {"f", "Y"}}, {"X", "Y"}},
      {"one name in one folder", {{"f", "X"}, {"f", "X"}, {"f", "X"}}, {"X", "Xa", "Xb"}},
      {"one name in two folders", {{"f", "X"}, {"g", "X"}}, {"X", "X"}},
      {"a letter another series asks for is left to it", {{"f", "X"}, {"f", "X"}, {"f", "Xa"}}, {"X", "Xb", "Xa"}},
      {"the user's name is served first", {{"f", "X"}, {"f", "X", true}}, {"Xa", "X"}},
      {"two user's names in UID order", {{"f", "X", true}, {"f", "X", true}, {"f", "X"}}, {"X", "Xa", "Xb"}},
      {"past z", many, lettered},
  };
  for (const Case& c : cases) EXPECT_EQ(zel::DistinctNames(c.claims), c.names) << c.what;
}

// Series `uid` of 2 slices, named DOE^JOHN_4711_<series> by default, under `dir`.
void WriteSeries(const std::string& dir, const std::string& uid, int series, const std::string& patient = "DOE^JOHN") {
  for (int slice = 0; slice < 2; ++slice) {
    MrImage image;
    image.seriesUid = uid;
    image.seriesNumber = series;
    image.patientName = patient;
    image.instance = slice + 1;
    image.position[2] = 3.0 * slice;
    testdicom::WriteFile(dir + "/" + uid + "_" + std::to_string(slice) + ".dcm", testdicom::MakeMrImage(image));
  }
}

void AddFolder(zel::Converter& converter, const std::string& dir, const std::vector<std::string>& names) {
  for (const std::string& name : names) converter.AddFile((dir + "/" + name).c_str(), false);
}

std::vector<std::string> Names(zel::Converter& converter) {
  std::vector<std::string> names;
  for (const std::string& uid : converter.GetSeriesList()) names.push_back(converter.GetOutputName(uid));
  return names;
}

TEST(DistinctNames, TheSeriesOfSmallerUidKeepsTheNameWhateverCameFirst) {
  TempDir temp;
  const std::string in = temp.File("in");
  std::filesystem::create_directories(in);
  WriteSeries(in, "1.2.10", 12);
  WriteSeries(in, "1.2.20", 12);
  const std::vector<std::string> first{"1.2.10_0.dcm", "1.2.10_1.dcm"}, second{"1.2.20_0.dcm", "1.2.20_1.dcm"};
  for (bool smallerFirst : {true, false}) {
    zel::Converter converter("nifti");
    AddFolder(converter, in, smallerFirst ? first : second);
    // Asked before the other series comes: its name is given again then.
    EXPECT_EQ(Names(converter), std::vector<std::string>{"DOE^JOHN_4711_12"});
    AddFolder(converter, in, smallerFirst ? second : first);
    EXPECT_EQ(Names(converter), (std::vector<std::string>{"DOE^JOHN_4711_12", "DOE^JOHN_4711_12a"})) << smallerFirst;
    const std::vector<zel::OutputFile> files = converter.GetOutputFiles("1.2.20");
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files.front().GetFileName(), "DOE^JOHN_4711_12a.nii");
    converter.RemoveSeries("1.2.10");
    EXPECT_EQ(Names(converter), std::vector<std::string>{"DOE^JOHN_4711_12"});
  }
}

TEST(DistinctNames, OneFolderForAllTellsApartWhatSeparateFoldersKeepApart) {
  TempDir temp;
  const std::string in = temp.File("in");
  std::filesystem::create_directories(in);
  // One name, "DOE_JOHN_4711_12", in the subject folders "DOE JOHN" and "DOE_JOHN".
  WriteSeries(in, "1.2.10", 12, "DOE JOHN");
  WriteSeries(in, "1.2.20", 12, "DOE_JOHN");
  zel::Converter converter("nifti");
  AddFolder(converter, in, {"1.2.10_0.dcm", "1.2.10_1.dcm", "1.2.20_0.dcm", "1.2.20_1.dcm"});
  EXPECT_EQ(Names(converter), (std::vector<std::string>{"DOE_JOHN_4711_12", "DOE_JOHN_4711_12"}));
  converter.SetSeparateDirectories(false);
  EXPECT_EQ(Names(converter), (std::vector<std::string>{"DOE_JOHN_4711_12", "DOE_JOHN_4711_12a"}));
  converter.SetSeparateDirectories(true);
  // A folder edited into the other's.
  converter.SetOutputFolder("1.2.10", "DOE_JOHN", converter.GetOutputFolder("1.2.10").series);
  EXPECT_EQ(Names(converter), (std::vector<std::string>{"DOE_JOHN_4711_12", "DOE_JOHN_4711_12a"}));
}

TEST(DistinctNames, TheUsersNameStaysAndTheDefaultOneGivesWay) {
  TempDir temp;
  const std::string in = temp.File("in");
  std::filesystem::create_directories(in);
  WriteSeries(in, "1.2.10", 12);
  WriteSeries(in, "1.2.20", 12);
  WriteSeries(in, "1.2.30", 12);
  zel::Converter converter("nifti");
  AddFolder(converter, in, {"1.2.10_0.dcm", "1.2.10_1.dcm", "1.2.20_0.dcm", "1.2.20_1.dcm", "1.2.30_0.dcm", "1.2.30_1.dcm"});
  EXPECT_EQ(Names(converter), (std::vector<std::string>{"DOE^JOHN_4711_12", "DOE^JOHN_4711_12a", "DOE^JOHN_4711_12b"}));
  converter.SetOutputName("1.2.10", "T1");
  EXPECT_EQ(Names(converter), (std::vector<std::string>{"T1", "DOE^JOHN_4711_12", "DOE^JOHN_4711_12a"}));
  converter.SetOutputName("1.2.30", "DOE^JOHN_4711_12");
  EXPECT_EQ(Names(converter), (std::vector<std::string>{"T1", "DOE^JOHN_4711_12a", "DOE^JOHN_4711_12"}));
  converter.SetOutputName("1.2.20", "T1");
  EXPECT_EQ(Names(converter), (std::vector<std::string>{"T1", "T1a", "DOE^JOHN_4711_12"}));
  // A file taken again ends the rename as a new file does, though it changes no file count:
  // the default name comes back and gives way to the user's.
  AddFolder(converter, in, {"1.2.20_0.dcm"});
  EXPECT_EQ(Names(converter), (std::vector<std::string>{"T1", "DOE^JOHN_4711_12a", "DOE^JOHN_4711_12"}));
}

TEST(DistinctNames, ARunRefusesASeriesWhoseFileAnotherSeriesWrites) {
  TempDir temp;
  const std::string in = temp.File("in"), out = temp.File("out");
  std::filesystem::create_directories(in);
  WriteSeries(in, "1.2.10", 12);
  WriteSeries(in, "1.2.20", 13);
  zel::Converter converter("nifti");
  AddFolder(converter, in, {"1.2.10_0.dcm", "1.2.10_1.dcm", "1.2.20_0.dcm", "1.2.20_1.dcm"});
  // One name in two folders, and then a run that puts both into one.
  converter.SetOutputName("1.2.10", "T1");
  converter.SetOutputName("1.2.20", "T1");
  EXPECT_EQ(Names(converter), (std::vector<std::string>{"T1", "T1"}));
  const zel::RunResult run = converter.ConvertAll({{"1.2.10", out + "//"}, {"1.2.20", out + "/"}});
  ASSERT_EQ(run.series.size(), 2u);
  EXPECT_EQ(run.series[0].written, (std::vector<std::string>{out + "//T1.nii", out + "//T1.json"}));
  EXPECT_TRUE(run.series[1].refused);
  EXPECT_TRUE(run.series[1].written.empty());
  EXPECT_EQ(run.series[1].Errors(), std::vector<std::string>{out + "/T1.nii: also written by series 1.2.10"});
}

}  // namespace
