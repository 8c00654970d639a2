// An independent reader agrees: the element list gives the same top-level tags, VRs and
// value lengths as dcmdump (Debian's dcmtk) for files built here and for real ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "dicom/DicomFile.h"
#include "support/Command.h"
#include "support/DicomWriter.h"
#include "support/TempDir.h"

namespace {

using testdicom::DataSet;
using testdicom::Syntax;

struct Listed {
  unsigned group, element;
  std::string vr;
  uint32_t length;
};

// The top-level elements of the data set as dcmdump prints them.
std::vector<Listed> ParseDump(const std::string& text) {
  std::istringstream dump(text);
  std::vector<Listed> list;
  std::string line;
  bool inDataSet = false;
  while (std::getline(dump, line)) {
    if (line.rfind("# Dicom-Data-Set", 0) == 0) inDataSet = true;
    if (!inDataSet || line.rfind("(", 0) != 0) continue;
    Listed e;
    e.group = std::stoul(line.substr(1, 4), nullptr, 16);
    e.element = std::stoul(line.substr(6, 4), nullptr, 16);
    e.vr = line.substr(12, 2);
    std::string length = line.substr(line.rfind('#') + 1);
    length = length.substr(0, length.find(','));
    length.erase(0, length.find_first_not_of(' '));
    e.length = length == "u/l" ? zel::kUndefinedLength : static_cast<uint32_t>(std::stoul(length));
    if (e.group == 0xFFFE) continue;  // the closing delimiter of a top-level sequence
    list.push_back(e);
  }
  return list;
}

bool SameVr(const std::string& ours, const std::string& theirs, bool explicitVr, unsigned group, bool encapsulated) {
  if (ours == theirs) return true;
  // dcmdump shows encapsulated pixel data as OB, though a file may store it as OW.
  if (encapsulated && ours == "OW" && theirs == "OB") return true;
  // dcmdump shows a UN value of undefined length as the sequence it holds.
  if (ours == "UN" && theirs == "SQ") return true;
  if (explicitVr) return false;
  // Implicit VR: private elements are described by our dictionaries, not by dcmtk's
  // private dictionary; dcmtk resolves "US or SS" and "OB or OW" by the data.
  if (group % 2) return true;
  return (ours == "US" && theirs == "SS") || (ours == "OW" && theirs == "OB");
}

void ExpectAgreement(const std::string& path) {
  SCOPED_TRACE(path);
  zel::DicomFile file(path);
  std::vector<zel::DicomElement> ours = file.GetElementList();
  std::string dump = testsupport::RunCommand("dcmdump -q " + testsupport::Quote(path) + " 2>/dev/null");
  std::vector<Listed> theirs = ParseDump(dump);
  ASSERT_FALSE(theirs.empty()) << "dcmdump printed nothing";
  // Only an explicit-VR file carries a VR in every element header.
  bool explicitVr = dump.find("# Used TransferSyntax: Little Endian Implicit") == std::string::npos;
  ASSERT_EQ(ours.size(), theirs.size());
  for (size_t i = 0; i < ours.size(); ++i) {
    SCOPED_TRACE(ours[i].tag.ToString());
    EXPECT_EQ(ours[i].tag.group, theirs[i].group);
    EXPECT_EQ(ours[i].tag.element, theirs[i].element);
    const bool encapsulated =
        ours[i].tag == zel::DicomTag(0x7FE0, 0x0010) && ours[i].valueLength == zel::kUndefinedLength;
    EXPECT_TRUE(SameVr(ours[i].vr, theirs[i].vr, explicitVr, theirs[i].group, encapsulated))
        << ours[i].vr << " vs dcmdump's " << theirs[i].vr;
    EXPECT_EQ(ours[i].valueLength, theirs[i].length);
  }
}

TEST(DcmdumpAgreement, FilesBuiltHere) {
  if (testsupport::RunCommand("command -v dcmdump").empty()) GTEST_SKIP() << "dcmdump not installed";
  DataSet leaf;
  leaf.Text(0x0008, 0x0100, "SH", "T-A0100").Raw(0x0009, 0x1001, "OB", std::string(3, '\1'));
  DataSet item;
  item.Text(0x0008, 0x0104, "LO", "meaning").Sequence(0x0008, 0x1140, {leaf, leaf});
  // A private sequence stored as UN: implicit-VR items even in an explicit-VR file.
  std::string implicitItems = std::string("\xFE\xFF\x00\xE0\xFF\xFF\xFF\xFF", 8) +
                              item.Encode(Syntax::ImplicitLittle) + std::string("\xFE\xFF\x0D\xE0\0\0\0\0", 8) +
                              std::string("\xFE\xFF\xDD\xE0\0\0\0\0", 8);
  DataSet data = testdicom::MakeMrImage({});
  data.Sequence(0x0008, 0x1115, {item, leaf})
      .Sequence(0x0008, 0x1140, {leaf}, false, false)
      .Sequence(0x0009, 0x1010, {item}, true, false)
      .Text(0x0009, 0x0010, "LO", "ACME PRIVATE")
      .Raw(0x0009, 0x1011, "UN", std::string(300, 'u'))
      .U16(0x0009, 0x1012, {1, 2, 3})
      .F64(0x0018, 0x9087, {1000.0})
      .Text(0x0018, 0x1030, "LO", "protocol")
      .Raw(0x0040, 0xA160, "UT", std::string(301, 't') + " ")
      .Raw(0x0008, 0x0119, "UC", "long code value ")
      .Undefined(0x0011, 0x1001, "UN", implicitItems);
  testdicom::CsaHeader csa;
  csa.Add("NumberOfImagesInMosaic", {"36"}, 5);
  testdicom::AddCsaHeaders(data, csa.Encode(), csa.Encode());
  testsupport::TempDir dir;
  const struct {
    const char* name;
    Syntax syntax;
    bool deflate;
  } syntaxes[] = {{"implicit", Syntax::ImplicitLittle, false},
                  {"explicit", Syntax::ExplicitLittle, false},
                  {"big endian", Syntax::ExplicitBig, false},
                  {"deflated", Syntax::ExplicitLittle, true}};
  for (const auto& syntax : syntaxes) {
    testdicom::FileOptions options;
    options.syntax = syntax.syntax;
    options.deflate = syntax.deflate;
    std::string path = dir.File(std::string(syntax.name) + ".dcm");
    testdicom::WriteFile(path, data, options);
    ExpectAgreement(path);
  }
}

TEST(DcmdumpAgreement, RealFiles) {
  if (testsupport::RunCommand("command -v dcmdump").empty()) GTEST_SKIP() << "dcmdump not installed";
  std::filesystem::path fixtures = testsupport::FixturesDir();
  if (fixtures.empty()) GTEST_SKIP() << "no ../shared/fixtures beside the project";
  int compared = 0;
  for (const char* folder : {"reader_implicit_le", "reader_explicit_le", "reader_nested_private_sq",
                             "reader_explicit_be", "reader_deflated", "reader_rle", "reader_jpeg2000_lossless",
                             "mosaic_siemens_b17_ax_asc35", "mosaic_siemens_b17_dwi_full",
                             "mosaic_siemens_b17_rest_32of36", "mosaic_siemens_d13_ep2d_asc_hf",
                             "mosaic_siemens_e11_dwi_nonsquare", "mosaic_siemens_vb13a_fmri",
                             "plain_ge_epi_16vol_TPI", "plain_siemens_b17_multiecho"}) {
    std::filesystem::path dir = fixtures / folder;
    if (!std::filesystem::is_directory(dir)) continue;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) continue;
    ExpectAgreement(files.front().string());
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
