// The texts the program prints instead of converting: --list (the series and the files
// each would give), --info (the core's information lines) and --dump (the header
// viewer's saved-text layout, with the Siemens CSA headers decoded).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "output/BuiltInFormats.h"
#include "convert/Converter.h"
#include "support/Command.h"
#include "support/DicomWriter.h"
#include "support/Facts.h"
#include "support/MosaicImage.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using clitest::Convert;
using testsupport::TempDir;

// The two series differ in how files make volumes. The plain one has 6 files for 2 volumes of 3
// slices, the mosaic one 3 files that each hold a whole volume of 4 slices. The default writer
// gives a .hdr and .img pair per volume, so 4 and 6 names are expected.
TEST(Listing, ListShowsEachSeriesWithItsOutputFilesAndConvertsNothing) {
  TempDir temp;
  clitest::WritePlainSeries(temp.File("in"));
  clitest::WriteMosaicSeries(temp.File("in"));
  const std::string root = temp.File("out");
  testsupport::ProgramResult run = Convert({"-q", "--list", "-o", root, temp.File("in")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "2.25.1001\n"
            "  subject: DOE^JOHN\n"
            "  study:   4711\n"
            "  series:  7 (Axial T2)\n"
            "  files:   6\n"
            "  volumes: 2\n"
            "  slices:  3\n"
            "  kind:    plain\n"
            "  output:  " + root + "/DOE^JOHN/4711_7/\n"
            "           DOE^JOHN_4711_7_1.hdr\n"
            "           DOE^JOHN_4711_7_1.img\n"
            "           DOE^JOHN_4711_7_2.hdr\n"
            "           DOE^JOHN_4711_7_2.img\n"
            "2.25.1003\n"
            "  subject: DOE^JOHN\n"
            "  study:   4711\n"
            "  series:  9 (BOLD run)\n"
            "  files:   3\n"
            "  volumes: 3\n"
            "  slices:  4\n"
            "  kind:    syngo mosaic\n"
            "  output:  " + root + "/DOE^JOHN/4711_9/\n"
            "           DOE^JOHN_4711_9_1.hdr\n"
            "           DOE^JOHN_4711_9_1.img\n"
            "           DOE^JOHN_4711_9_2.hdr\n"
            "           DOE^JOHN_4711_9_2.img\n"
            "           DOE^JOHN_4711_9_3.hdr\n"
            "           DOE^JOHN_4711_9_3.img\n");
  // Listing must not even make the output folder, although it prints paths below it.
  EXPECT_FALSE(fs::exists(root));

  // The chosen writer, layout, series and names show in the list.
  run = Convert({"-q", "--list", "-f", "bv", "--flat", "--series", clitest::kMosaicUid, "--name",
                 std::string(clitest::kMosaicUid) + "=run 1", "-o", root, temp.File("in")});
  EXPECT_EQ(run.status, 0) << run.err;
  // The space in "run 1" becomes an underscore in the file names, and --flat drops the subject and
  // study folders. The match ends after the first .stc file, so the later ones are not checked
  // here.
  EXPECT_NE(run.out.find("  output:  " + root + "/\n"
                         "           run_1.fmr\n"
                         "           run_1_1.stc\n"),
            std::string::npos)
      << run.out;
  // The plain series lies in the same input folder, so its absence shows that --series narrows the
  // list.
  EXPECT_EQ(run.out.find("2.25.1001"), std::string::npos);

  // NIfTI lists the one 4-D image of a series, one 3-D image per volume when split, and
  // names the compressed ones so, each with its sidecar unless there is none.
  const struct {
    std::vector<std::string> options;
    // The lines expected directly after the "output:" line. They are a beginning and need not be
    // the whole list: the last row stops at the second volume's image.
    std::string files;
  } nifti[] = {
      {{}, "           run_1.nii\n           run_1.json\n"},
      {{"--gzip", "--no-sidecar"}, "           run_1.nii.gz\n"},
      {{"--split-volumes", "--gzip", "--no-sidecar"},
       "           run_1_1.nii.gz\n           run_1_2.nii.gz\n           run_1_3.nii.gz\n"},
      {{"--split-volumes"}, "           run_1_1.nii\n           run_1_1.json\n           run_1_2.nii\n"},
  };
  for (const auto& c : nifti) {
    std::vector<std::string> arguments{"-q", "--list", "-f", "nifti", "--flat", "--series", clitest::kMosaicUid,
                                       "--name", std::string(clitest::kMosaicUid) + "=run 1", "-o", root};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(temp.File("in"));
    run = Convert(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    // Joining the folder line and the names makes their order count. In the row with
    // --split-volumes and --no-sidecar a .json between two images would break the match.
    EXPECT_NE(run.out.find("  output:  " + root + "/\n" + c.files), std::string::npos) << run.out;
  }
  EXPECT_FALSE(fs::exists(root));
}

// An empty field shows as "-", and a directory without its empty subject label has no
// "//"; the files go where they always went.
TEST(Listing, ListShowsADashForAnEmptyFieldAndTheDirectoryNormalized) {
  // With no subject, study or description, the folder and file name shrink to "_5". The empty
  // subject takes its own separator along, so there is one underscore where DOE^JOHN_4711_7 has
  // two. A single volume gets no number at the end, and an empty description leaves no brackets
  // after the 5.
  TempDir temp;
  testdicom::MrImage image;
  image.seriesUid = "2.25.1007";
  image.patientName = "";
  image.studyId = "";
  image.seriesNumber = 5;
  image.seriesDescription = "";
  fs::create_directories(temp.File("in"));
  testdicom::WriteFile(temp.File("in/IM1.dcm"), testdicom::MakeMrImage(image));
  const std::string root = temp.File("out");
  testsupport::ProgramResult run = Convert({"-q", "--list", "-o", root, temp.File("in")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "2.25.1007\n"
            "  subject: -\n"
            "  study:   -\n"
            "  series:  5\n"
            "  files:   1\n"
            "  volumes: 1\n"
            "  slices:  1\n"
            "  kind:    plain\n"
            "  output:  " + root + "/_5/\n"
            "           _5.hdr\n"
            "           _5.img\n");
  // Slashes the user doubled go too.
  run = Convert({"-q", "--list", "-o", temp.File("a//b"), temp.File("in")});
  EXPECT_NE(run.out.find("  output:  " + temp.File("a/b/_5/") + "\n"), std::string::npos) << run.out;

  // The list has tidied the path for display, so a real conversion checks that the file lands
  // where the list said. ReadTree's keys are relative to the output root.
  run = Convert({"-q", "-o", root, temp.File("in")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(clitest::ReadTree(root).count("_5/_5.img"), 1u);
}

TEST(Listing, InfoPrintsTheCoresInformationLines) {
  TempDir temp;
  clitest::WriteMosaicSeries(temp.File("in"));
  std::string expected;
  {
    // The expected text comes from the core itself, run inside the test. The block ends the
    // converter's life before the program reads the same files.
    zel::Converter converter("spm");
    // The order of a directory iterator is unspecified, so the information lines must not depend
    // on the order in which the files are added.
    for (const auto& entry : fs::directory_iterator(temp.File("in/mosaic")))
      converter.AddFile(entry.path().string().c_str(), true);
    // The folder holds one series, so the first entry is the wanted one. If no file had been
    // accepted, at(0) would throw and not read past the end.
    for (const std::string& line : converter.GetStringInfo(converter.GetSeriesList().at(0)))
      expected += line.c_str() + std::string("\n");
  }
  testsupport::ProgramResult run = Convert({"-q", "--info", clitest::kMosaicUid, temp.File("in")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, expected);
  // The comparison above would also pass if both sides were wrong in the same way, so a few lines
  // are fixed here as literal text.
  EXPECT_EQ(run.out.rfind("Series UID: 2.25.1003\n", 0), 0u);
  EXPECT_NE(run.out.find("\nNumber of volumes: 3\nNumber of slices: 4\nNumber of files: 3\n"
                         "Mosaic rows: 4\nMosaic columns: 4\nAcquisition order: ascending\n"),
            std::string::npos)
      << run.out;
}

// Tag, description padded to the longest one (25 characters here), VR, the value length
// right-aligned in six (a longer one as it is; an undefined one -1), and the value.
TEST(Listing, DumpUsesTheSavedTextLayout) {
  TempDir temp;
  testdicom::DataSet item;
  item.Text(0x0008, 0x1150, "UI", "1.2.840.10008.5.1.4.1.1.4");
  testdicom::DataSet data;
  // Text of odd length is padded to an even one in the file: "2.25.77" has 7 characters and a
  // length of 8, and the orientation's 11 become 12. The dump shows the stored length but not the
  // padding. The pixels, 2097152 values of 2 bytes, make 4194304, which is one digit wider than
  // the six-character column.
  data.Text(0x0008, 0x0018, "UI", "1.2.3.4")
      .Sequence(0x0008, 0x1140, {item})
      .Text(0x0019, 0x1001, "LO", "ACME PRIVATE")
      .Text(0x0020, 0x000E, "UI", "2.25.77")
      .Text(0x0020, 0x0013, "IS", "12")
      .Text(0x0020, 0x0037, "DS", "1\\0\\0\\0\\1\\0")
      .Pixels16(std::vector<uint16_t>(2097152, 7));
  testdicom::WriteFile(temp.File("big.dcm"), data);
  testsupport::ProgramResult run = Convert({"--dump", temp.File("big.dcm")});
  EXPECT_EQ(run.status, 0) << run.err;
  // The sequence's item was given an element (0008,1150), but it has no line here: a sequence
  // shows as one line with an empty value. The pixel data's value is left empty too.
  EXPECT_EQ(run.out,
            "(0008, 0018)  SOP_INSTANCE               UI       8  1.2.3.4\n"
            "(0008, 1140)  REFERENCED_IMAGE_SEQUENCE  SQ      -1  \n"
            "(0019, 1001)  unknown                    LO      12  ACME PRIVATE\n"
            "(0020, 000e)  SERIES_INSTANCE_UID        UI       8  2.25.77\n"
            "(0020, 0013)  INSTANCE_NUMBER            IS       2  12\n"
            "(0020, 0037)  IMAGE_ORIENTATION_PATIENT  DS      12  1\\0\\0\\0\\1\\0\n"
            "(7fe0, 0010)  PIXEL_DATA                 OW  4194304  \n");

  // A file that cannot be read is reported; one that only lacks an identifier is listed.
  testdicom::WriteFile(temp.File("short.dcm"), std::string("DICM"));
  run = Convert({"--dump", temp.File("short.dcm")});
  EXPECT_EQ(run.status, 1);
  // Four bytes are too few to parse anything, so there is no partial listing, unlike the next
  // file.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, temp.File("short.dcm") + ": File is <128 bytes. Check network transfer.\n");
  // Taking out the instance number leaves a file that parses but cannot be placed in a series. The
  // dump therefore prints its elements and still ends with status 1.
  data.Remove(0x0020, 0x0013).Remove(0x7FE0, 0x0010);
  testdicom::WriteFile(temp.File("no-number.dcm"), data);
  run = Convert({"--dump", temp.File("no-number.dcm")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, temp.File("no-number.dcm") + ": Unable to find instance number.\n");
  EXPECT_NE(run.out.find("(0020, 000e)  SERIES_INSTANCE_UID        UI       8  2.25.77\n"), std::string::npos);
}

// The lines of the elements from (0029,1010) on, as --dump prints them.
std::vector<std::string> LinesFrom(const std::string& out, const std::string& tag) {
  std::vector<std::string> lines;
  std::istringstream text(out);
  for (std::string line; std::getline(text, line);) {
    if (!lines.empty() || line.rfind(tag, 0) == 0) lines.push_back(line);
  }
  return lines;
}

// A CSA header's elements, one line each, below the element that holds it; its raw bytes
// only with --dump-raw.
TEST(Listing, DumpDecodesTheCsaHeadersUnderTheirElements) {
  TempDir temp;
  clitest::WriteMosaicSeries(temp.File("in"));
  const std::string file = temp.File("in/mosaic/MR1");
  testsupport::ProgramResult run = Convert({"--dump", file});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = LinesFrom(run.out, "(0029, 1010)");
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "(0029, 1010)  unknown                     OB     388  ",
                       "    CSA NumberOfImagesInMosaic (IS, 1): 4",
                       "    CSA AcquisitionMatrixText (SH, 1): 4p*4",
                       "(0029, 1018)  unknown                     CS       2  MR",
                       "(0029, 1020)  unknown                     OB     356  ",
                       "    CSA MrProtocolVersion (IS, 1): 21110006",
                       // The protocol's line breaks would break the one line.
                       "    CSA MrProtocol (UN, 1): sSliceArray.lSize = 4 sSliceArray.ucMode = 0x1",
                       "(7fe0, 0010)  PIXEL_DATA                  OW     128  ",
                   }));

  testsupport::ProgramResult raw = Convert({"--dump", file, "--dump-raw"});
  EXPECT_EQ(raw.status, 0) << raw.err;
  const std::vector<std::string> rawLines = LinesFrom(raw.out, "(0029, 1010)");
  // The raw bytes are added at the end of the holding element's own line, so the number of lines
  // stays the same and the two lists can be compared index by index.
  ASSERT_EQ(rawLines.size(), lines.size());
  for (size_t i : {0, 4}) EXPECT_EQ(rawLines[i].rfind(lines[i] + "SV10", 0), 0u) << rawLines[i];
  for (size_t i : {1, 2, 3, 5, 6, 7}) EXPECT_EQ(rawLines[i], lines[i]);
  // Everything in front of the first CSA element must be untouched by --dump-raw.
  EXPECT_EQ(raw.out.substr(0, raw.out.find("(0029, 1010)")), run.out.substr(0, run.out.find("(0029, 1010)")));

  // Several values are joined by a backslash; an element without items shows none.
  testdicom::SyngoMosaic mosaic;
  testdicom::DataSet data = testdicom::MakeSyngoMosaic(mosaic);
  // The fixture's own image header goes first, so that the one built below is what the program
  // finds at this tag.
  data.Remove(0x0029, 0x1010);
  data.Raw(0x0029, 0x1010, "OB",
           testdicom::CsaHeader()
               .Add("ImagePositionPatient", {"-10.5", "20", "30.25"}, 2, "FD")
               .Add("Empty", {})
               .Add("SpacePadded", {"7       "}, 0, "IS")
               .Encode());
  testdicom::WriteFile(temp.File("values.dcm"), data);
  run = Convert({"--dump", temp.File("values.dcm")});
  // The number in brackets is not a count of the values printed: the position shows three values
  // under a 1. Trailing spaces are cut, so "7       " prints as 7.
  EXPECT_NE(run.out.find("\n    CSA ImagePositionPatient (FD, 1): -10.5\\20\\30.25\n"
                         "    CSA Empty (IS, 0): \n"
                         "    CSA SpacePadded (IS, 1): 7\n"),
            std::string::npos)
      << run.out;

  // Files that are not syngo MR files have no CSA headers to decode.
  testdicom::MrImage other;
  other.softwareVersion = "VA13F";
  data = testdicom::MakeMrImage(other);
  testdicom::AddCsaHeaders(data, testdicom::CsaHeader().Add("NumberOfImagesInMosaic", {"4"}).Encode(), "");
  testdicom::WriteFile(temp.File("va13.dcm"), data);
  run = Convert({"--dump", temp.File("va13.dcm")});
  EXPECT_EQ(run.out.find("    CSA "), std::string::npos) << run.out;
  // The next line takes the first element of this result, which would be undefined on an empty
  // list.
  ASSERT_FALSE(LinesFrom(run.out, "(0029, 1010)").empty()) << run.out;
  // With nothing decoded, the element's bytes appear on its line as they are, without --dump-raw
  // being asked for.
  EXPECT_NE(LinesFrom(run.out, "(0029, 1010)")[0].find("  OB     120  SV10"), std::string::npos) << run.out;
}

// Real syngo files: the mosaic count as the facts give it, and every CSA element under its
// header with the name, VR and VM nibabel reads.
TEST(Listing, DumpOfRealSiemensFilesAgreesWithNibabel) {
  if (testsupport::FixturesDir().empty()) GTEST_SKIP() << "no ../shared/fixtures beside the project";
  // The word "ok" is printed only if the import succeeds, so empty output means that a module or
  // the interpreter is missing.
  if (testsupport::RunCommand("/usr/bin/python3 -c 'import nibabel, pydicom' 2>/dev/null && echo ok").empty()) {
    GTEST_SKIP() << "nibabel or pydicom missing";
  }
  const std::string script = std::string(TESSARY_SOURCE_DIR) + "/tests/support/csa_nibabel.py";
  for (const char* folder : {"mosaic_siemens_b17_ax_asc35", "mosaic_siemens_b17_rest_32of36",
                             "mosaic_siemens_d13_ep2d_asc_hf", "mosaic_siemens_vb13a_fmri",
                             "plain_siemens_b17_multiecho"}) {
    const std::vector<testsupport::FileFacts> facts = testsupport::LoadFacts(folder);
    ASSERT_FALSE(facts.empty()) << folder;
    const std::string path = facts.front().path.string();
    SCOPED_TRACE(path);
    testsupport::ProgramResult run = Convert({"--dump", path});
    ASSERT_EQ(run.status, 0) << run.err;
    // Ours: "I" or "S" with the number of the element under its header, and its line.
    std::map<std::string, std::string> ours;
    std::string header;
    int number = 0;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("    CSA ", 0) == 0) {
        ours[header + std::to_string(number++)] = line;
      } else {
        // "(0029, 1010)" holds the image header, "(0029, 1020)" the series header.
        const bool holder = line.rfind("(0029, 1", 0) == 0;
        // In "(0029, 1010)" the three characters from index 9 are "10)", and in "(0029, 1020)"
        // they are "20)". An element that holds neither header clears the letter.
        header = holder && line.substr(9, 3) == "10)" ? "I" : holder && line.substr(9, 3) == "20)" ? "S" : "";
        // Any line that is not a CSA line starts the count again, so numbering begins at 0 under
        // each header.
        number = 0;
      }
    }
    auto mosaic = facts.front().lists.find("NumberOfImagesInMosaic");
    if (mosaic != facts.front().lists.end() && !mosaic->second.empty()) {
      EXPECT_NE(run.out.find("\n    CSA NumberOfImagesInMosaic (US, 1): " + mosaic->second[0] + "\n"),
                std::string::npos);
    }
    size_t image = 0, series = 0;
    // The brackets choose which of the two counters grows, by the first letter of the key.
    for (const auto& entry : ours) (entry.first[0] == 'I' ? image : series) += 1;
    EXPECT_EQ(std::to_string(image), facts.front().Field("csa_image_elements"));
    if (series > 0) {
      EXPECT_EQ(std::to_string(series), facts.front().Field("csa_series_elements"));
    }

    std::istringstream theirs(testsupport::RunCommand("/usr/bin/python3 " + testsupport::Quote(script) + " --fields " +
                                                      testsupport::Quote(path) + " 2>/dev/null"));
    int compared = 0;
    for (std::string line; std::getline(theirs, line);) {
      std::vector<std::string> fields;
      std::istringstream split(line);
      for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
      ASSERT_EQ(fields.size(), 5u) << line;
      // The text ends at the colon, so name, VR and VM are compared but the values are not.
      const std::string start = "    CSA " + fields[2] + " (" + fields[3] + ", " + fields[4] + "):";
      // Looking up a missing key gives an empty string, which differs from the expected start, so
      // an element only nibabel sees fails here with its line shown.
      EXPECT_EQ(ours[fields[0] + fields[1]].substr(0, start.size()), start) << line;
      ++compared;
    }
    // The script's errors are thrown away, and if it failed the loop would have no lines to
    // compare and nothing to fail on. This check catches that.
    EXPECT_GT(compared, 0) << "nibabel printed nothing";
  }
}

}  // namespace
