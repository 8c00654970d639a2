// The dictionaries compiled into the program answer unless a file of the same name lies
// beside it: then that file is read, whole and alone, as a dictionary file always was, with
// its messages when it is empty or broken, the same whether the files are read ahead on
// several threads or one after another. Each case runs a copy of the program in a folder of
// its own, since the program looks beside itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "support/DicomWriter.h"
#include "support/MosaicImage.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string DataFile(const std::string& name) {
  std::ifstream file(std::string(TESSARY_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A VA13F mosaic series of one volume of 4 tiles of 64 x 64.
void WriteNumarisSeries(const std::string& dir) {
  testdicom::NumarisMosaic mosaic;
  mosaic.image.seriesUid = "2.25.1004";
  mosaic.image.seriesNumber = 11;
  testdicom::SetNumberedMosaic(mosaic.image, 2, 64);
  mosaic.slices = "4";
  fs::create_directories(dir + "/numaris");
  testdicom::WriteFile(dir + "/numaris/IM1.dcm", testdicom::MakeNumarisMosaic(mosaic));
}

TEST(DictionaryBesideProgram, AFileBesideTheProgramTakesTheTablesPlace) {
  testsupport::TempDir temp;
  clitest::WritePlainSeries(temp.File("in"));
  WriteNumarisSeries(temp.File("in"));
  const std::string in = temp.File("in");
  // Without a generic dictionary every file fails its first look-ups.
  std::string noGeneric;
  for (const char* file : {"numaris/IM1.dcm", "plain/IM1.dcm", "plain/IM2.dcm", "plain/IM3.dcm", "plain/IM4.dcm",
                           "plain/IM5.dcm", "plain/IM6.dcm"}) {
    for (int lookup = 0; lookup < 4; ++lookup) noGeneric += "Dictionary file generic.txt empty or missing\n";
    noGeneric += in + "/" + file + ": Problem reading metafile header.\n";
  }
  noGeneric += "No DICOM series found.\n";
  std::string noNumaris;
  for (int lookup = 0; lookup < 7; ++lookup) noNumaris += "Dictionary file numaris.txt empty or missing\n";
  const std::vector<std::string> list = {"-q", "--list", "-o", temp.File("out")};
  std::vector<std::string> field = list;
  field.insert(field.end(), {"-f", "meta", "--field", "MY_PATIENT"});

  struct Case {
    const char* what;
    const char* fileName;  // nullptr: nothing beside the program
    std::string text;
    std::vector<std::string> arguments;
    int status;
    std::string err;
    std::string numarisKind;  // the "kind:" line of the VA13 series; empty: not listed
  };
  const Case cases[] = {
      {"nothing beside", nullptr, "", list, 0, "", "  kind:    Numaris mosaic\n"},
      {"an empty generic.txt", "generic.txt", "", list, 1, noGeneric, ""},
      {"an empty numaris.txt", "numaris.txt", "", list, 1, noNumaris, "  kind:    plain\n"},
      {"a name only the file has, without the file", nullptr, "", field, 2,
       "tessary-convert: --field MY_PATIENT: not an element name of the data dictionary\n"
       "Try 'tessary-convert --help' for more information.\n",
       ""},
      {"a name only the file has", "generic.txt", DataFile("generic.txt") + "MY_PATIENT 0010 0010 PN\n", field, 0, "",
       "  kind:    Numaris mosaic\n"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir bin;
    const std::string program = bin.File("tessary-convert");
    fs::copy_file(clitest::ConvertProgram(), program);
    if (c.fileName) std::ofstream(bin.File(c.fileName), std::ios::binary) << c.text;
    for (const char* jobs : {"4", "1"}) {
      SCOPED_TRACE(std::string(c.what) + ", -j " + jobs);
      std::vector<std::string> argv{program, "-j", jobs};
      argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
      argv.push_back(in);
      testsupport::ProgramResult run = testsupport::RunProgram(argv);
      EXPECT_EQ(run.status, c.status);
      EXPECT_EQ(run.err, c.err);
      if (c.numarisKind.empty()) {
        EXPECT_EQ(run.out, "");
      } else {
        EXPECT_NE(run.out.find("2.25.1004\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.numarisKind), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("2.25.1001\n"), std::string::npos) << run.out;
      }
    }
  }
}

}  // namespace
