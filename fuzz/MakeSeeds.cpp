// make_seeds DATA_DIR OUT_DIR: the seed corpora of the fuzz targets, built with the tests'
// DICOM writer: OUT_DIR/dicom_file, csa_header, dictionary, series and pixel_decoding.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DicomWriter.h"
#include "EnhancedMr.h"
#include "FuzzSupport.h"
#include "PixelSeeds.h"

namespace fs = std::filesystem;
using testdicom::CsaHeader;
using testdicom::DataSet;
using testdicom::MrImage;

namespace {

struct Tag {
  uint16_t group = 0, element = 0;
};

// The tags of the Numaris names, as data/numaris.txt defines them.
std::map<std::string, Tag> NumarisTags(const fs::path& dataDir) {
  // If the file can't be opened the loop doesn't run and the map stays empty; NumarisMosaic then
  // leaves the named elements out. A name listed twice keeps its last tag.
  std::map<std::string, Tag> tags;
  std::ifstream file(dataDir / "numaris.txt");
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string name;
    unsigned group = 0, element = 0;
    // The name is read as text and the two numbers as hex, so 0021 becomes 0x21. A line with a
    // missing or unreadable number adds nothing.
    if (fields >> name >> std::hex >> group >> element) tags[name] = {uint16_t(group), uint16_t(element)};
  }
  return tags;
}

// Creates the folder on each call, so the seed functions need no set-up, and an existing folder is
// no error.
void Save(const fs::path& dir, const std::string& name, const std::string& bytes) {
  fs::create_directories(dir);
  testdicom::WriteFile((dir / name).string(), bytes);
}

std::string Encode(const DataSet& data, testdicom::Syntax syntax = testdicom::Syntax::ExplicitLittle) {
  testdicom::FileOptions options;
  options.syntax = syntax;
  return testdicom::EncodeFile(data, options);
}

// The slice count goes into NumberOfImagesInMosaic alone; the matrix text stays 4p*4 whatever is
// passed. EchoLinePosition is an item without values.
std::string SyngoImageHeader(int slices) {
  return CsaHeader()
      .Add("EchoLinePosition", {}, 0)
      .Add("NumberOfImagesInMosaic", {std::to_string(slices)}, 5, "US")
      .Add("AcquisitionMatrixText", {"4p*4"}, 5, "SH")
      .Add("SliceNormalVector", {"0", "0", "1"}, 3, "FD")
      .Encode();
}

// The protocol is plain text between the ASCCONV marks. Its lSize of 3 is fixed and agrees with
// the three slices SyngoMosaic asks of SyngoImageHeader; change both together.
std::string SyngoSeriesHeader(const std::string& ucMode) {
  std::string protocol = "### ASCCONV BEGIN ###\nsSliceArray.lSize = 3\nsSliceArray.ucMode = " + ucMode +
                         "\nsSliceArray.ucImageNumbTra = 1\n### ASCCONV END ###\n";
  return CsaHeader().Add("UsedPatientWeight", {"75"}, 5).Add("MrProtocol", {protocol}, 0, "UN").Encode();
}

// An 8 x 8 image with a 4*4 acquisition matrix has room for 2 x 2 tiles, enough for the three
// slices. The volume number serves as both instance and acquisition number, which keeps the
// volumes of a joined series apart, and ucMode reaches the series header unchanged.
DataSet SyngoMosaic(int volume, const std::string& ucMode) {
  MrImage image;
  image.seriesUid = "1.2.3.6";
  image.instance = volume;
  image.acquisition = volume;
  image.manufacturer = "SIEMENS";
  image.softwareVersion = "syngo MR 2004A 4VA25A";
  image.imageType = "ORIGINAL\\PRIMARY\\M\\ND\\MOSAIC";
  image.rows = 8;
  image.columns = 8;
  DataSet data = testdicom::MakeMrImage(image);
  testdicom::AddCsaHeaders(data, SyngoImageHeader(3), SyngoSeriesHeader(ucMode));
  return data;
}

// The older header form of a mosaic: the matrix size, slice count and slice order are elements of
// their own, put at the tags read from numaris.txt, with no CSA headers. 128 / 64 gives 2 x 2
// tiles for three slices.
DataSet NumarisMosaic(int volume, const std::map<std::string, Tag>& tags) {
  MrImage image;
  image.seriesUid = "1.2.3.3";
  image.instance = volume;
  image.manufacturer = "SIEMENS";
  image.softwareVersion = "VA13F";
  image.imageType = "ORIGINAL\\PRIMARY\\M\\MOSAIC";
  image.rows = 128;
  image.columns = 128;
  DataSet data = testdicom::MakeMrImage(image);
  auto put = [&](const std::string& name, const std::string& vr, const std::string& value) {
    // A name that is not in the map is skipped, so the seed is still written without it.
    auto it = tags.find(name);
    if (it != tags.end()) data.Text(it->second.group, it->second.element, vr, value);
  };
  // Private creators: in DICOM the one at (0019,0014) reserves elements 1400 to 14FF of its group,
  // and the one at (0021,0013) reserves 1300 to 13FF.
  data.Text(0x0019, 0x0014, "LO", "SIEMENS MR VA0  COAD");
  data.Text(0x0021, 0x0013, "LO", "SIEMENS MR VA0  GEN");
  put("BASE_RAW_MATRIX_SIZE", "IS", "64");
  put("NUMBER_OF_SLICES_CURRENT", "IS", "3");
  put("ORDER_OF_SLICES", "CS", "INTERLEAVED");
  return data;
}

DataSet Plain(int instance, uint16_t bits, uint16_t representation) {
  MrImage image;
  image.instance = instance;
  // Instances 1, 2 and 3 lie at 3, 6 and 9 along the third axis, so joined files are slices at
  // different places.
  image.position[2] = instance * 3.0;
  image.bitsAllocated = bits;
  image.pixelRepresentation = representation;
  return testdicom::MakeMrImage(image);
}

// 65535 x 65535 pixels declared in a file of less than 1 KB.
DataSet DeclaredHuge() {
  // 65535 is the most a 16-bit value holds and the most the DicomFile target's range check lets
  // through. This seed therefore reaches the wrapping size there: 65535 x 65535 x 2 = 8589672450
  // becomes 4294705154 in 32 bits.
  MrImage huge;
  huge.rows = 65535;
  huge.columns = 65535;
  huge.pixels = std::vector<uint16_t>(16, 7);
  return testdicom::MakeMrImage(huge);
}

// A multi-frame file of two time points x two slices, keyed by its dimensions.
std::string Enhanced(testdicom::Syntax syntax = testdicom::Syntax::ExplicitLittle) {
  testdicom::EnhancedMrImage image;
  image.rows = image.columns = 2;
  image.dimensions = {{0x00209056, 0x00209111}, {0x00209057, 0x00209111}, {0x00209128, 0x00209111}};
  // k % 2 picks the slice and k / 2 the time point: k = 3 is the second slice (z = 3) at time 2,
  // with dimension values 1, 2, 2. Those values must follow the order of image.dimensions: stack,
  // position in the stack, time.
  for (int k = 0; k < 4; ++k) {
    testdicom::MrFrame frame;
    frame.position = {{0, 0, 3.0 * (k % 2)}};
    frame.temporalIndex = k / 2 + 1;
    frame.stackId = "1";
    frame.inStackPosition = k % 2 + 1;
    frame.dimensionValues = {1, uint32_t(k % 2 + 1), uint32_t(k / 2 + 1)};
    frame.echoTime = 10;
    frame.rescaleSlope = "2";
    frame.pixels.assign(4, static_cast<uint16_t>(k));
    image.frames.push_back(frame);
  }
  testdicom::FileOptions options;
  options.syntax = syntax;
  options.mediaStorageSopClass = testdicom::kEnhancedMrStorageUid;
  return testdicom::EncodeFile(testdicom::MakeEnhancedMrImage(image), options);
}

// The inverse of fuzz::SplitFiles as long as no file contains the separator and maxFiles is at
// least the number of files.
std::string Join(const std::vector<std::string>& files) {
  std::string out;
  for (size_t i = 0; i < files.size(); ++i) out += (i ? fuzz::kFileSeparator : "") + files[i];
  return out;
}

void DicomFileSeeds(const fs::path& dir, const std::map<std::string, Tag>& tags) {
  Save(dir, "explicit", Encode(Plain(1, 16, 0)));
  Save(dir, "implicit", Encode(Plain(1, 16, 0), testdicom::Syntax::ImplicitLittle));
  Save(dir, "bytes", Encode(Plain(1, 8, 0)));
  Save(dir, "signed", Encode(Plain(1, 16, 1)));
  Save(dir, "syngo", Encode(SyngoMosaic(1, "0x4")));
  Save(dir, "numaris", Encode(NumarisMosaic(1, tags), testdicom::Syntax::ImplicitLittle));

  DataSet inner;
  inner.Text(0x0008, 0x0100, "SH", "T-A0100");
  DataSet outer;
  outer.Sequence(0x0029, 0x1010, {inner, inner}).Text(0x0010, 0x0010, "PN", "NESTED");
  DataSet nested = Plain(1, 16, 0);
  // Three levels deep: this sequence holds outer, whose own sequence holds inner twice.
  nested.Sequence(0x0008, 0x1140, {outer, inner});
  nested.Sequence(0x0008, 0x1150, {inner}, false, false);
  Save(dir, "sequences", Encode(nested));
  Save(dir, "sequences-implicit", Encode(nested, testdicom::Syntax::ImplicitLittle));

  Save(dir, "declared-huge", Encode(DeclaredHuge()));
  Save(dir, "enhanced", Enhanced());
  Save(dir, "enhanced-implicit", Enhanced(testdicom::Syntax::ImplicitLittle));

  testdicom::FileOptions noLength;
  noLength.metaGroupLength = false;
  Save(dir, "no-group-length", testdicom::EncodeFile(Plain(1, 16, 0), noLength));
  testdicom::FileOptions bigEndian;
  // Sets the UID the file names and leaves options.syntax at its default; PixelInput::File sets
  // both for big endian.
  bigEndian.transferSyntax = testdicom::kExplicitBigUid;
  Save(dir, "big-endian", testdicom::EncodeFile(Plain(1, 16, 0), bigEndian));
  std::string whole = Encode(Plain(1, 16, 0));
  Save(dir, "truncated", whole.substr(0, whole.size() - 20));
}

// These are bare CSA headers, the bytes SyngoMosaic would embed, with no DICOM file around them.
void CsaSeeds(const fs::path& dir) {
  Save(dir, "image", SyngoImageHeader(36));
  Save(dir, "series", SyngoSeriesHeader("0x1"));
  Save(dir, "unused-items", CsaHeader().Add("A", {}, 0).Add("B", {"1", "2"}, 4).Add("C", {}, 0).Encode());
}

void DictionarySeeds(const fs::path& dir) {
  std::string text = "// comment\n\n";
  // The names share one tag, so a lookup by tag meets many entries with the same key.
  for (const std::string& name : fuzz::GenericNames()) text += name + " 0028 0010 US\n";
  // Lines the loader has to cope with: a comment mark after a space, a missing element, a missing
  // VR, a group that is not hex, blanks alone, and a last line with no newline.
  text += " // not a comment 0001 0002 CS\nSHORT 0008\nNO_VR 0010 0020\nBAD zz 0010 LO\n    \nLAST 7FE0 0010 OW";
  Save(dir, "names", text);
}

// Each seed is a whole series in one input, the files joined by the separator. Besides uniform
// series there are ones whose members disagree: the third syngo volume has another slice mode,
// declared-huge and enhanced are followed by an ordinary slice, and mixed varies the kind of image
// and the bit depth.
void SeriesSeeds(const fs::path& dir, const std::map<std::string, Tag>& tags) {
  Save(dir, "plain", Join({Encode(Plain(1, 16, 0)), Encode(Plain(2, 16, 0)), Encode(Plain(3, 16, 0))}));
  Save(dir, "bytes", Join({Encode(Plain(1, 8, 0)), Encode(Plain(2, 8, 0))}));
  Save(dir, "signed", Join({Encode(Plain(1, 16, 1)), Encode(Plain(2, 16, 1))}));
  Save(dir, "syngo", Join({Encode(SyngoMosaic(1, "0x4")), Encode(SyngoMosaic(2, "0x4")),
                           Encode(SyngoMosaic(3, "0x1"))}));
  Save(dir, "numaris", Join({Encode(NumarisMosaic(1, tags), testdicom::Syntax::ImplicitLittle),
                             Encode(NumarisMosaic(2, tags), testdicom::Syntax::ImplicitLittle)}));
  Save(dir, "declared-huge", Join({Encode(DeclaredHuge()), Encode(Plain(2, 16, 0))}));
  Save(dir, "enhanced", Join({Enhanced(), Encode(Plain(2, 16, 0))}));
  Save(dir, "mixed", Join({Encode(Plain(1, 16, 0)), Encode(SyngoMosaic(1, "0x2")), Encode(Plain(2, 8, 0))}));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_seeds DATA_DIR OUT_DIR\n");
    return 2;
  }
  fs::path out = argv[2];
  // Read once up front, since both the file seeds and the series seeds need the tags.
  auto tags = NumarisTags(argv[1]);
  DicomFileSeeds(out / "dicom_file", tags);
  CsaSeeds(out / "csa_header");
  DictionarySeeds(out / "dictionary");
  SeriesSeeds(out / "series", tags);
  fuzz::PixelDecodingSeeds(out / "pixel_decoding");
  return 0;
}
