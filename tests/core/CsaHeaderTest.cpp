// Siemens CSA headers: located through their private creator, looked up by name, walked
// element by element; on hand-built headers and on the real Siemens files.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "dicom/CsaHeader.h"
#include "dicom/DicomFile.h"
#include "support/Command.h"
#include "support/DicomWriter.h"
#include "support/Facts.h"
#include "support/TempDir.h"

namespace {

using testdicom::CsaHeader;
using testdicom::DataSet;
using zel::CsaElement;
using zel::DicomFile;

// Default software version of the built files. The headers are looked for only under certain
// version texts, so a change here can make lookups fail; WhichFilesHaveHeaders lists examples.
const char* const kSyngo = "syngo MR 2004A 4VA25A";
// Built with a count because appending the literal "\0" would add nothing: it is read as an empty
// C string.
const std::string kNul(1, '\0');

// Gives the four bytes of a number as a string, ready to be spliced into a header with replace()
// or +.
std::string U32(uint32_t v) {
  std::string out;
  testdicom::PutU32(out, v);
  return out;
}

// Puts an MR image with the given CSA headers on disk and opens it again, so lookups run through
// the real file reader and not on the bare header bytes.
class CsaFile {
 public:
  CsaFile(const std::string& imageHeader, const std::string& seriesHeader, const std::string& version = kSyngo,
          uint16_t block = 0x10) {
    testdicom::MrImage image;
    image.manufacturer = "SIEMENS";
    image.softwareVersion = version;
    image.imageType = "ORIGINAL\\PRIMARY\\M\\ND\\MOSAIC";
    DataSet data = testdicom::MakeMrImage(image);
    // For another block, 0x10 is first claimed by a different creator. The headers then move from
    // (0029,1010) and (0029,1020) to (0029,1110) and (0029,1120), and must be found through the
    // creator's block number.
    if (block != 0x10) data.Text(0x0029, 0x0010, "LO", "SIEMENS MEDCOM HEADER");
    testdicom::AddCsaHeaders(data, imageHeader, seriesHeader, block);
    testdicom::WriteFile(dir.File("csa.dcm"), data);
    // Opened here and not in an initializer, because the file has to be written first.
    file.reset(new DicomFile(dir.File("csa.dcm")));
  }
  DicomFile& File() { return *file; }

 private:
  // Declared before the file, so it is destroyed after it: the DicomFile is gone before its folder
  // is.
  testsupport::TempDir dir;
  std::unique_ptr<DicomFile> file;
};

TEST(CsaHeader, MosaicCountWithUnusedItems) {
  // One used item followed by five unused ones. The walk below must return the single value "36"
  // and no empty values for the rest.
  std::string image = CsaHeader().Add("NumberOfImagesInMosaic", {"36"}, 5).Encode();
  CsaFile csa(image, CsaHeader().Add("MrProtocol", {"x"}).Encode());
  std::string text;
  // The result is 1 for a value found, 0 for no such element and -1 for an element without items.
  EXPECT_EQ(csa.File().FindCsaImage("NumberOfImagesInMosaic", text), 1);
  EXPECT_EQ(text, "36" + kNul);  // the item's data, its NUL included
  std::string raw;
  ASSERT_TRUE(csa.File().GetCsaImageHeader(raw));
  EXPECT_EQ(raw, image);
  std::vector<CsaElement> walked = zel::ParseCsaHeader(raw);
  ASSERT_EQ(walked.size(), 1u);
  EXPECT_EQ(walked[0].name, "NumberOfImagesInMosaic");
  // The walk drops the closing NUL that the lookup above keeps, so the two results are not
  // interchangeable.
  EXPECT_EQ(walked[0].values, (std::vector<std::string>{"36"}));
}

TEST(CsaHeader, SeriesLookupMatchesWholeNamesOnly) {
  CsaHeader header;
  // The longer name comes first on purpose: a lookup that accepts a matching beginning stops there
  // and gives "21", one that compares whole names goes on to the protocol.
  header.Add("MrProtocolVersion", {"21"}).Add("MrProtocol", {"sSliceArray.ucMode = 0x4"});
  CsaFile csa(header.Encode(), header.Encode());
  std::string text;
  EXPECT_EQ(csa.File().FindCsaSeries("MrProtocol", text), 1);
  EXPECT_EQ(text, "sSliceArray.ucMode = 0x4" + kNul);
  // The image header matches the beginning of the longer name.
  EXPECT_EQ(csa.File().FindCsaImage("MrProtocol", text), 1);
  EXPECT_EQ(text, "21" + kNul);
  // "ucMode" occurs only inside a value, which must not be mistaken for an element name. The miss
  // also clears the text left by the previous lookup.
  EXPECT_EQ(csa.File().FindCsaSeries("ucMode", text), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(csa.File().FindCsaSeries("NoSuchName", text), 0);
}

TEST(CsaHeader, ElementWithoutItems) {
  CsaHeader header;
  header.Add("Empty", {}).Add("NumberOfImagesInMosaic", {"4"}, 2);
  CsaFile csa(header.Encode(), "");
  // Filled beforehand, so the empty text below shows that the lookup cleared it.
  std::string text = "x";
  EXPECT_EQ(csa.File().FindCsaImage("Empty", text), -1);
  EXPECT_EQ(text, "");
  // An element without items does not end the search; the one behind it is still reached.
  EXPECT_EQ(csa.File().FindCsaImage("NumberOfImagesInMosaic", text), 1);
  EXPECT_EQ(csa.File().FindCsaSeries("MrProtocol", text), 0) << "no series header";
  std::string raw;
  EXPECT_FALSE(csa.File().GetCsaSeriesHeader(raw));
  ASSERT_TRUE(csa.File().GetCsaImageHeader(raw));
  // Marker 205 right before the next element: no values, and the walk does not step back.
  std::vector<CsaElement> walked = zel::ParseCsaHeader(raw);
  ASSERT_EQ(walked.size(), 2u);
  EXPECT_EQ(walked[0].name, "Empty");
  EXPECT_TRUE(walked[0].values.empty());
  EXPECT_EQ(walked[1].values, (std::vector<std::string>{"4"}));
}

TEST(CsaHeader, WhichFilesHaveHeaders) {
  std::string image = CsaHeader().Add("NumberOfImagesInMosaic", {"9"}).Encode();
  struct Case {
    std::string version;
    uint16_t block;
    bool found;
  };
  // The headers are in the file in every case, so a miss is due to the version text. "4VA" counts
  // anywhere in it, as in "x4VAy", while "VA13F" without the 4 does not; the "syngo MR B17" form
  // is accepted without "4VA".
  for (const Case& c : {Case{kSyngo, 0x10, true}, Case{"4VA", 0x10, true}, Case{"x4VAy", 0x11, true},
                        Case{"VA13F", 0x10, false}, Case{"syngo MR B17", 0x10, true},
                        Case{"syngo MR B13 4VB13A", 0x11, true}, Case{"ACME 4.0", 0x10, false}}) {
    CsaFile csa(image, image, c.version, c.block);
    std::string text;
    EXPECT_EQ(csa.File().FindCsaImage("NumberOfImagesInMosaic", text), c.found ? 1 : 0) << c.version;
    EXPECT_EQ(csa.File().GetCsaSeriesHeader(text), c.found) << c.version;
  }
}

TEST(CsaHeader, FirstMatchingCreatorGivesTheBlock) {
  // "SIEMENS MEDCOM HEADER" at (0029,0010), the CSA creator at (0029,0011): headers at
  // (0029,1110) and (0029,1120); elements of block 0x10 are not taken for them.
  testdicom::MrImage image;
  image.softwareVersion = kSyngo;
  DataSet data = testdicom::MakeMrImage(image);
  data.Text(0x0029, 0x0010, "LO", "SIEMENS MEDCOM HEADER")
      .Raw(0x0029, 0x1010, "OB", CsaHeader().Add("Decoy", {"1"}).Encode())
      .Raw(0x0029, 0x1020, "OB", CsaHeader().Add("Decoy", {"2"}).Encode());
  // The image and series headers use the same name with different values, so mixing up the two
  // would show as 4 in place of 3.
  testdicom::AddCsaHeaders(data, CsaHeader().Add("Real", {"3"}).Encode(), CsaHeader().Add("Real", {"4"}).Encode(),
                           0x11);
  testsupport::TempDir dir;
  testdicom::WriteFile(dir.File("blocks.dcm"), data);
  DicomFile file(dir.File("blocks.dcm"));
  std::string text;
  EXPECT_EQ(file.FindCsaImage("Real", text), 1);
  EXPECT_EQ(text, "3" + kNul);
  EXPECT_EQ(file.FindCsaSeries("Real", text), 1);
  EXPECT_EQ(text, "4" + kNul);
  EXPECT_EQ(file.FindCsaImage("Decoy", text), 0);
}

TEST(CsaHeader, LookupNeverReadsOutsideTheHeader) {
  // The sum is the file header, the element header, the item header and the data: "value" with its
  // NUL is 6 bytes, padded to 8. The element's marker fills the last 4 bytes of its 84, and the
  // data length the last 4 of the item header, at 16 + 84 + 12.
  std::string header = CsaHeader().Add("Name", {"value"}).Encode();  // 16 + 84 + 16 + 8
  std::string text;
  ASSERT_EQ(zel::FindCsaElement(header, "Name", text), 1);
  EXPECT_EQ(text, "value" + kNul);
  struct Case {
    const char* what;
    std::string header;
    int result;
  };
  std::string hugeLength = header;
  hugeLength.replace(16 + 96, 4, U32(0xFFFFFFF0));
  std::string pastEnd = header;
  // The data starts at 116 and the header ends at 124, so a length of 9 reaches just one byte too
  // far.
  pastEnd.replace(16 + 96, 4, U32(9));
  // The cuts move forward through the layout: into the marker, behind it, into the length, behind
  // it and into the data. Only the case with a complete marker 205 gives -1, since there the
  // element is known to have no items; the others count as not found.
  const Case cases[] = {
      {"name in the last bytes", std::string(16, '\0') + "Name", 0},
      {"marker cut off", header.substr(0, 16 + 82), 0},
      {"marker 205, nothing after it", header.substr(0, 16 + 80) + U32(205), -1},
      {"length cut off", header.substr(0, 16 + 98), 0},
      {"no data bytes", header.substr(0, 16 + 100), 0},
      {"data cut short", header.substr(0, 16 + 103), 0},
      {"length past the end", pastEnd, 0},
      {"absurd length", hugeLength, 0},
      {"empty header", "", 0},
  };
  for (const Case& c : cases) {
    text = "x";
    EXPECT_EQ(zel::FindCsaElement(c.header, "Name", text), c.result) << c.what;
    EXPECT_EQ(text, "") << c.what;
  }
  // Ends right behind the 6 bytes of "value" and its NUL. The 2 padding bytes may be missing,
  // because only the stated length has to fit.
  std::string exact = header.substr(0, 16 + 100 + 6);
  EXPECT_EQ(zel::FindCsaElement(exact, "Name", text), 1);
  EXPECT_EQ(text, "value" + kNul);
}

TEST(CsaHeader, WalkBoundsItemsByTheirNumber) {
  // Real headers have elements whose items are all used (6 of 6): the next element
  // follows at once and must not be taken for an item.
  CsaHeader header;
  // With no unused items, "Next" begins directly behind the third value. A walk that looked for
  // items until something failed to fit, and not by their number, would read its name as an item
  // header.
  header.Add("AllUsed", {"1", "2", "3"}, 0, "IS")
      .Add("Next", {"a"}, 5, "LO")
      .Add("NoItems", {})
      .Add("Odd", {"12345", "x"}, 1)
      .AddRaw("NoNul", {"abc"}, 0);
  std::vector<CsaElement> walked = zel::ParseCsaHeader(header.Encode());
  ASSERT_EQ(walked.size(), 5u);
  EXPECT_EQ(walked[0].name, "AllUsed");
  EXPECT_EQ(walked[0].values, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(walked[1].name, "Next");
  EXPECT_EQ(walked[1].values, (std::vector<std::string>{"a"}));
  EXPECT_EQ(walked[2].name, "NoItems");
  EXPECT_TRUE(walked[2].values.empty());
  // "12345" with its NUL takes 6 bytes and is padded to 8. "x" is found only if the walk steps
  // over the padding.
  EXPECT_EQ(walked[3].values, (std::vector<std::string>{"12345", "x"}));
  EXPECT_EQ(walked[4].values, (std::vector<std::string>{"abc"}));
}

TEST(CsaHeader, WalkOfCutHeadersEndsWithTheElementReadSoFar) {
  std::string header = CsaHeader().Add("First", {"1"}, 2).Add("Second", {"22", "33"}).Encode();
  // Offset of the second element: file header, first element header, its item header, "1" with NUL
  // padded to 4, and two unused items of 16 bytes, 152 in all.
  size_t second = 16 + 84 + 16 + 4 + 2 * 16;
  // Confirms the computed offset before the loop and the patches below rely on it; a change in the
  // encoder's layout fails here first.
  ASSERT_EQ(header.compare(second, 6, "Second"), 0);
  // Tries every length from nothing to the whole header, so each field is cut at each of its
  // bytes.
  for (size_t cut = 0; cut <= header.size(); ++cut) {
    std::vector<CsaElement> walked = zel::ParseCsaHeader(header.substr(0, cut));
    SCOPED_TRACE(cut);
    if (cut < 16 + 84) {
      EXPECT_TRUE(walked.empty());  // shorter than one element header
      continue;
    }
    ASSERT_GE(walked.size(), 1u);
    EXPECT_EQ(walked[0].name, "First");
    // The second element appears once its 84-byte header is complete, from a cut of 236 on, even
    // if none of its items fit.
    if (cut < second + 84) {
      EXPECT_EQ(walked.size(), 1u);
    } else {
      ASSERT_EQ(walked.size(), 2u);
      // Only an upper bound, as the number of values depends on where the cut falls. The full
      // header is checked after the loop.
      EXPECT_LE(walked[1].values.size(), 2u);
    }
  }
  EXPECT_EQ(zel::ParseCsaHeader(header).back().values, (std::vector<std::string>{"22", "33"}));
  // Absurd counts and lengths stop at the end of the data.
  std::string absurd = header;
  // The item count stands right before the marker, at byte 76 of the element header. The walk has
  // to stop where the data ends, not when this count is used up.
  absurd.replace(16 + 76, 4, U32(0x7FFFFFFF));
  absurd.replace(second + 84 + 12, 4, U32(0xFFFFFFF0));
  std::vector<CsaElement> walked = zel::ParseCsaHeader(absurd);
  ASSERT_FALSE(walked.empty());
  // Nothing is expected beyond the first value: with the count inflated, the bytes that follow may
  // be read as further items.
  EXPECT_EQ(walked[0].values.front(), "1");
}

// The bytes are taken as unsigned char because a negative char would index before the table. For
// example, 0xE4 gives digits[14] and digits[4], "e4".
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Evens out how the two readers treat unused items at the end. An empty value is "" on our side
// and a bare "T" on the script's, so both lists pass through here. Empty values in the middle
// stay, which keeps the positions comparable.
std::vector<std::string> WithoutTrailingEmpty(std::vector<std::string> values) {
  while (!values.empty() && (values.back().empty() || values.back() == "T")) values.pop_back();
  return values;
}

// Our walk against nibabel's CSA reader, element by element.
void ExpectSameAsNibabel(const std::string& path, const std::vector<CsaElement>& image,
                         const std::vector<CsaElement>& series) {
  std::string script = std::string(TESSARY_SOURCE_DIR) + "/tests/support/csa_nibabel.py";
  // Error output is discarded, so a script that fails at once just yields no lines; the count at
  // the end turns that into a failure.
  std::istringstream lines(testsupport::RunCommand("/usr/bin/python3 " + testsupport::Quote(script) + " " +
                                                   testsupport::Quote(path) + " 2>/dev/null"));
  std::string line;
  int compared = 0;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    // A line holds the header ("I" for image), the element's number, its name and then any values,
    // separated by tabs. Fewer than three fields would make the accesses below run past the
    // vector.
    ASSERT_GE(fields.size(), 3u) << line;
    const std::vector<CsaElement>& ours = fields[0] == "I" ? image : series;
    size_t number = std::stoul(fields[1]);
    // Stops before the element is indexed if our walk found fewer elements than the script
    // printed.
    ASSERT_LT(number, ours.size()) << fields[2];
    const CsaElement& element = ours[number];
    EXPECT_EQ(element.name, fields[2]);
    std::vector<std::string> theirs = WithoutTrailingEmpty({fields.begin() + 3, fields.end()});
    std::vector<std::string> values = WithoutTrailingEmpty(element.values);
    ASSERT_EQ(values.size(), theirs.size()) << fields[2];
    for (size_t i = 0; i < values.size(); ++i) {
      // The first letter gives the kind of value. Numbers are compared as doubles, since "1.50"
      // and "1.5" are the same value. Text comes as hex digits, so a tab or line break inside it
      // cannot split the line.
      if (theirs[i][0] == 'N') {
        EXPECT_DOUBLE_EQ(std::stod(values[i]), std::stod(theirs[i].substr(1))) << fields[2];
      } else {
        EXPECT_EQ("T" + Hex(values[i]), theirs[i]) << fields[2];
      }
    }
    ++compared;
  }
  EXPECT_GT(compared, 0) << "nibabel printed nothing";
}

TEST(CsaHeader, RealSiemensFilesAgreeWithNibabelAndFacts) {
  if (testsupport::FixturesDir().empty()) GTEST_SKIP() << "no ../shared/fixtures beside the project";
  // "ok" is printed only if the import succeeds, so empty output means that a module or the
  // interpreter is missing.
  if (testsupport::RunCommand("/usr/bin/python3 -c 'import nibabel, pydicom' 2>/dev/null && echo ok").empty()) {
    GTEST_SKIP() << "nibabel or pydicom missing";
  }
  int files = 0;
  for (const char* folder : {"mosaic_siemens_b17_ax_asc35", "mosaic_siemens_b17_dwi_full",
                             "mosaic_siemens_b17_rest_32of36", "mosaic_siemens_d13_ep2d_asc_hf",
                             "mosaic_siemens_e11_dwi_nonsquare", "mosaic_siemens_vb13a_fmri",
                             "plain_siemens_b17_multiecho"}) {
    for (const testsupport::FileFacts& facts : testsupport::LoadFacts(folder)) {
      SCOPED_TRACE(facts.path.string());
      DicomFile file(facts.path.string());
      ASSERT_FALSE(file.HasError());
      std::string imageHeader, seriesHeader;
      ASSERT_TRUE(file.GetCsaImageHeader(imageHeader));
      // The image header is required of each file, the series header is not; the checks on it
      // below depend on this flag.
      bool hasSeries = file.GetCsaSeriesHeader(seriesHeader);
      std::vector<CsaElement> image = zel::ParseCsaHeader(imageHeader);
      std::vector<CsaElement> series = zel::ParseCsaHeader(seriesHeader);
      EXPECT_EQ(std::to_string(image.size()), facts.Field("csa_image_elements"));
      if (hasSeries) {
        EXPECT_EQ(std::to_string(series.size()), facts.Field("csa_series_elements"));
      }
      ExpectSameAsNibabel(facts.path.string(), image, series);

      // Named lookups.
      std::string text;
      auto mosaic = facts.lists.find("NumberOfImagesInMosaic");
      if (mosaic != facts.lists.end() && !mosaic->second.empty()) {
        ASSERT_EQ(file.FindCsaImage("NumberOfImagesInMosaic", text), 1);
        // The length 2 is needed to put the NUL into the search set; from the plain literal only
        // the space would remain. The text is cut at the first of either, so "36" followed by
        // blanks or a NUL compares as "36".
        std::string digits = text.substr(0, text.find_first_of(std::string(" \0", 2)));
        EXPECT_EQ(digits, mosaic->second[0]);
      }
      auto matrix = facts.lists.find("AcquisitionMatrixText");
      if (matrix != facts.lists.end() && !matrix->second.empty()) {
        ASSERT_EQ(file.FindCsaImage("AcquisitionMatrixText", text), 1);
        EXPECT_EQ(text.substr(0, text.find('\0')), matrix->second[0]);
      }
      if (hasSeries) {
        for (const char* name : {"MrProtocol", "MrPhoenixProtocol"}) {
          std::string chars = facts.Field(std::string(name) + "_chars");
          int found = file.FindCsaSeries(name, text);
          // Both forms mean that no protocol text is expected. The lookup result is left open
          // here, and just the text has to be empty.
          if (chars.empty() || chars == "0") {
            // Present but empty, or absent.
            EXPECT_EQ(text.substr(0, text.find('\0')), "") << name << " " << found;
          } else {
            EXPECT_EQ(found, 1) << name;
            // Counted up to the first NUL, because the lookup returns the item's data with its
            // terminator included.
            EXPECT_EQ(std::to_string(text.substr(0, text.find('\0')).size()), chars) << name;
          }
        }
      }
      ++files;
    }
  }
  // Folders that yield no facts would let the loops pass without checking anything; this demands a
  // minimum number of files.
  EXPECT_GT(files, 10);
}

}  // namespace
