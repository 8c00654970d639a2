// Every transfer syntax the reader knows gives the image it holds: big-endian and deflated
// files the same values and pixels as explicit VR little endian, compressed files the
// samples they were compressed from, frame by frame however their fragments lie; pixel data
// that does not decode refuses its series with the reason, and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "convert/Converter.h"
#include "dicom/DicomFile.h"
#include "dicom/HeaderRecord.h"
#include "dicom/PixelData.h"
#include "output/BuiltInFormats.h"
#include "support/Command.h"
#include "support/DicomWriter.h"
#include "support/EnhancedMr.h"
#include "support/FileBytes.h"
#include "support/Messages.h"
#include "support/RleFrame.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testdicom::DataSet;
using testdicom::FileOptions;
using testdicom::Syntax;
using OffsetTable = testdicom::DataSet::OffsetTable;

// RLE Lossless. These streams are built by the tests themselves, so the cases using them run
// without an installed encoder.
const char* const kRleUid = "1.2.840.10008.1.2.5";

// How an image stores its samples.
struct Storage {
  const char* name;
  // Fewer bits may be stored than allocated: 12 of 16 leaves the top four bits of each sample
  // unused.
  int bitsAllocated, bitsStored, representation;
  int low, high;  // the range of its values
};

// The tests pick entries by position, for instance [1] for 12 of 16 bits and [3] for 8-bit, so a
// new entry belongs at the end.
const Storage kStorages[] = {
    {"16-bit unsigned", 16, 16, 0, 0, 65535},
    {"12 of 16 bits", 16, 12, 0, 0, 4095},
    {"16-bit signed", 16, 16, 1, -2000, 2000},
    {"8-bit", 8, 8, 0, 0, 255},
};

// `count` pseudo-random values of the storage's range, as stored (two's complement).
std::vector<uint16_t> Samples(const Storage& storage, size_t count, unsigned seed) {
  // A fixed seed repeats the same values in each run, and another seed gives another frame.
  // Expected results are worked out from the samples themselves, so no test depends on particular
  // numbers.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(storage.low, storage.high);
  std::vector<uint16_t> samples(count);
  // The cast keeps the low 16 bits, which is the two's complement form: -2000 is stored as 63536,
  // or 0xF830.
  for (uint16_t& sample : samples) sample = static_cast<uint16_t>(value(random));
  return samples;
}

// A single-frame MR image of `samples`, stored as `storage` says.
DataSet MakeImage(const Storage& storage, int rows, int columns, const std::vector<uint16_t>& samples) {
  testdicom::MrImage image;
  image.rows = static_cast<uint16_t>(rows);
  image.columns = static_cast<uint16_t>(columns);
  image.bitsAllocated = static_cast<uint16_t>(storage.bitsAllocated);
  image.pixelRepresentation = static_cast<uint16_t>(storage.representation);
  image.pixels = samples;
  DataSet data = testdicom::MakeMrImage(image);
  // The high bit is counted from zero, so it is one less than the bits stored: 11 for 12-bit
  // samples. Both are set here because MrImage is only given the allocated bits.
  data.U16(0x0028, 0x0101, {static_cast<uint16_t>(storage.bitsStored)})
      .U16(0x0028, 0x0102, {static_cast<uint16_t>(storage.bitsStored - 1)});
  return data;
}

// The value of the data set's pixel data, as written little endian.
std::string PixelBytes(const DataSet& data) {
  // Gives an empty string when the data set has no pixel data. For compressed data the value is
  // the whole run of items, offset table included, which the offset table test relies on.
  for (const testdicom::Element& element : data.Elements()) {
    if (element.group == 0x7FE0 && element.element == 0x0010) return element.value;
  }
  return std::string();
}

uint32_t Little32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  // Goes from the highest byte down; the cast to unsigned char stops a byte of 0x80 or more from
  // spreading ones into the bits above it.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Overwrites four bytes in place and never lengthens the string, so at + 4 must not exceed its
// size. 64 is stored as 40 00 00 00.
void PutLittle32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Only names the syntax; callers put matching compressed fragments into the data set with
// Encapsulated.
FileOptions WithUid(const std::string& uid) {
  FileOptions options;
  options.transferSyntax = uid;
  return options;
}

// The bytes of a file's image as the series handlers are given them; a failure says why they
// did not decode.
std::string DecodedBytes(const std::string& path) {
  zel::DicomFile file(path);
  // EXPECT is used because an ASSERT cannot return from a function that gives back a string. The
  // path in the message tells which of several files failed.
  EXPECT_FALSE(file.HasError()) << path << ": " << file.GetErrorText();
  const zel::HeaderRecord record = zel::ReadHeaderRecord(file);
  std::vector<unsigned char> pixels;
  // Asks for the bytes of a single frame, so this helper suits the single-frame files.
  const zel::PixelRead read = zel::ReadPixelData(path, record, pixels, static_cast<unsigned>(record.FrameBytes()));
  // An incomplete read may come without a fault; the pixels were then merely too few, and the
  // message says "short".
  EXPECT_TRUE(read.Complete()) << path << ": " << (read.Fault() ? read.Fault()->text : "short");
  return std::string(pixels.begin(), pixels.end());
}

// One file converted to Analyze on its own: what was said as errors, and every file written.
struct Conversion {
  // The whole conversion runs in the constructor, where ASSERT macros cannot be used. A test
  // therefore has to look at errors and written afterwards.
  explicit Conversion(const std::string& path) {
    zel::Converter converter{"spm"};
    EXPECT_TRUE(converter.AddFile(path.c_str(), false, &log)) << path;
    // With no series there is no UID to convert, and front() may not be called on an empty list.
    // Both errors and written then stay empty.
    if (converter.GetSeriesList().empty()) return;
    log.Add(converter.ConvertAll({{converter.GetSeriesList().front(), output.Path().string() + "/"}}));
    errors = log.Errors();
    // The directory is listed in no particular order. Keying by file name sorts the entries, so
    // the results of two conversions can be compared with ==.
    for (const auto& entry : fs::directory_iterator(output.Path()))
      written[entry.path().filename().string()] = testsupport::ReadFileBytes(entry.path().string());
  }

  testsupport::Messages log;
  testsupport::TempDir output;
  std::vector<std::string> errors;
  std::map<std::string, std::string> written;
};

class TransferSyntaxTest : public ::testing::Test {
 protected:
  std::string Write(const DataSet& data, const FileOptions& options = {}) {
    // The running number gives each file a name of its own, so paths returned earlier in the same
    // test still point to their files.
    return testdicom::WriteFile(dir.File("file" + std::to_string(count++) + ".dcm"), data, options);
  }

  testsupport::TempDir dir;
  // Also numbers the encoders' output files, which keeps them apart from the inputs.
  int count = 0;
};

// ---------------------------------------------------------------------------------------
// Big endian and deflated: the same data set as little endian.

const struct NativeSyntax {
  const char* name;
  // The deflated entry pairs with explicit little endian because that is the encoding of the data
  // set inside the compressed stream.
  Syntax syntax;
  bool deflate;
} kNativeSyntaxes[] = {
    {"big endian", Syntax::ExplicitBig, false},
    {"deflated", Syntax::ExplicitLittle, true},
};

FileOptions OptionsOf(const NativeSyntax& syntax) {
  FileOptions options;
  options.syntax = syntax.syntax;
  options.deflate = syntax.deflate;
  return options;
}

TEST_F(TransferSyntaxTest, BigEndianAndDeflatedFilesGiveTheValuesAndPixelsOfLittleEndian) {
  // 8-bit samples stored as OW are swapped in pairs in a big-endian file, like 16-bit ones.
  struct Case {
    const Storage* storage;
    bool eightBitAsWords;
  };
  std::vector<Case> cases;
  for (const Storage& storage : kStorages) cases.push_back({&storage, false});
  // Entry 3 is the 8-bit storage, run a second time with its samples stored as words.
  cases.push_back({&kStorages[3], true});
  for (const Case& c : cases) {
    const Storage& storage = *c.storage;
    SCOPED_TRACE(std::string(storage.name) + (c.eightBitAsWords ? " as OW" : ""));
    // 6 x 5 gives 30 samples, an even number, so 8-bit samples fill whole 16-bit words.
    const std::vector<uint16_t> samples = Samples(storage, 6 * 5, 7);
    DataSet data = MakeImage(storage, 6, 5, samples);
    if (c.eightBitAsWords) data.Raw(0x7FE0, 0x0010, "OW", PixelBytes(data));
    testdicom::AddValuesOfEveryWidth(data);
    data.Text(0x0028, 0x1052, "DS", "-1024").Text(0x0028, 0x1053, "DS", "2");

    const std::string littlePath = Write(data);
    zel::DicomFile little(littlePath);
    const zel::HeaderRecord littleRecord = zel::ReadHeaderRecord(little);
    const std::vector<zel::DicomElement> littleList = little.GetElementList();
    // The little-endian file is the reference for the rest, so it is first checked against the
    // bytes that were written. Otherwise a fault shared by all readings would go unseen.
    ASSERT_EQ(DecodedBytes(littlePath), PixelBytes(data));

    for (const NativeSyntax& syntax : kNativeSyntaxes) {
      SCOPED_TRACE(syntax.name);
      const std::string path = Write(data, OptionsOf(syntax));
      zel::DicomFile file(path);
      ASSERT_EQ(file.GetErrorText(), "No errors.");
      EXPECT_EQ(file.IsBigEndian(), syntax.syntax == Syntax::ExplicitBig);
      const zel::HeaderRecord record = zel::ReadHeaderRecord(file);
      // texts can be null, and so has to be checked before the sizes are compared through it.
      ASSERT_TRUE(record.texts && littleRecord.texts);
      // Equal sizes are required before the loop, which uses one index for both lists.
      ASSERT_EQ(record.texts->elements.size(), littleRecord.texts->elements.size());
      for (size_t i = 0; i < record.texts->elements.size(); ++i) {
        const zel::HeaderTexts::Element& ours = record.texts->elements[i];
        const zel::HeaderTexts::Element& theirs = littleRecord.texts->elements[i];
        EXPECT_EQ(ours.tag, theirs.tag);
        EXPECT_EQ(ours.vr, theirs.vr);
        EXPECT_EQ(ours.values, theirs.values) << ours.tag.ToString();
      }
      EXPECT_EQ(record.rows, 6);
      EXPECT_EQ(record.columns, 5);
      EXPECT_EQ(record.bitsStored, storage.bitsStored);
      EXPECT_EQ(record.pixelRepresentation, storage.representation);
      EXPECT_FLOAT_EQ(record.rescaleSlope, 2.0f);
      EXPECT_FLOAT_EQ(record.rescaleIntercept, -1024.0f);

      const std::vector<zel::DicomElement> list = file.GetElementList();
      ASSERT_EQ(list.size(), littleList.size());
      // This list is compared as well as the record's texts, because it also carries the length of
      // each value.
      for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(list[i].tag.ToString());
        EXPECT_EQ(list[i].tag, littleList[i].tag);
        EXPECT_EQ(list[i].vr, littleList[i].vr);
        EXPECT_EQ(list[i].valueLength, littleList[i].valueLength);
        EXPECT_EQ(list[i].value, littleList[i].value);
      }
      // The decoded samples come out little endian whatever the file's byte order, so they equal
      // the value as it was set.
      EXPECT_EQ(DecodedBytes(path), PixelBytes(data));
    }
  }
}

TEST_F(TransferSyntaxTest, BigEndianAndDeflatedMultiFrameFilesConvertAsLittleEndian) {
  // The frames are placed by their functional groups, whose sequences and items have
  // undefined or explicit lengths.
  for (bool undefinedLengths : {true, false}) {
    SCOPED_TRACE(undefinedLengths ? "undefined lengths" : "explicit lengths");
    testdicom::EnhancedMrImage image;
    image.undefinedLengths = undefinedLengths;
    const Storage& storage = kStorages[1];
    // The frames lie at 6, 3 and 0 mm, so their order in the file is the reverse of their order in
    // space. A reader that ignored the positions would write the slices the other way round.
    for (int k = 0; k < 3; ++k) {
      testdicom::MrFrame frame;
      frame.position = {{-10, -10, 3.0 * (2 - k)}};
      frame.rescaleSlope = "1.5";
      // Seeding with k makes the three frames differ, so frames that changed places cannot pass as
      // equal.
      frame.pixels = Samples(storage, 16, static_cast<unsigned>(k));
      image.frames.push_back(frame);
    }
    const std::string littlePath = dir.File("little.dcm");
    testdicom::WriteEnhancedMrFile(littlePath, image);
    const Conversion little(littlePath);
    ASSERT_TRUE(little.errors.empty()) << little.errors.front();
    // Two conversions that wrote nothing would compare equal, so the reference has to have
    // produced files.
    ASSERT_FALSE(little.written.empty());
    for (const NativeSyntax& syntax : kNativeSyntaxes) {
      SCOPED_TRACE(syntax.name);
      const std::string path = dir.File(std::string(syntax.name) + ".dcm");
      testdicom::WriteEnhancedMrFile(path, image, OptionsOf(syntax));
      const Conversion converted(path);
      EXPECT_TRUE(converted.errors.empty()) << converted.errors.front();
      // Compared inside EXPECT_TRUE so that a mismatch does not print whole images into the log.
      EXPECT_TRUE(converted.written == little.written);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Compressed by dcmtk's and GDCM's encoders: the samples they were given.

struct Encoder {
  const char* program;
  std::vector<std::string> options;
  // The round-trip test compares this with the syntax read back, so an option that selected
  // another compression would be noticed.
  const char* uid;  // of the file it writes
};

const Encoder kLosslessEncoders[] = {
    {"dcmcjpeg", {"+e1"}, "1.2.840.10008.1.2.4.70"},
    {"dcmcjpeg", {"+el"}, "1.2.840.10008.1.2.4.57"},
    {"dcmcjpls", {}, "1.2.840.10008.1.2.4.80"},
    {"dcmcrle", {}, kRleUid},
    {"gdcmconv", {"--jpeg"}, "1.2.840.10008.1.2.4.70"},
    {"gdcmconv", {"--jpegls"}, "1.2.840.10008.1.2.4.80"},
    {"gdcmconv", {"--j2k"}, "1.2.840.10008.1.2.4.90"},
    {"gdcmconv", {"--rle"}, kRleUid},
};

std::string EncoderName(const Encoder& encoder) {
  std::string name = encoder.program;
  for (const std::string& option : encoder.options) name += " " + option;
  return name;
}

// Runs the encoder over `input` into `output`; false (with the reason in `why`) when it is
// not installed or fails.
bool Encode(const Encoder& encoder, const std::string& input, const std::string& output, std::string& why) {
  // Looked up on each call; an empty result means not installed. Callers see only false for that
  // and for a failed run, and ask FindProgram again where the difference matters.
  const std::string program = testsupport::FindProgram(encoder.program);
  if (program.empty()) {
    why = std::string(encoder.program) + " not installed";
    return false;
  }
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), encoder.options.begin(), encoder.options.end());
  // gdcmconv takes its files behind -i and -o, the other programs as two plain arguments. The
  // encoder's options come before the files in both forms.
  if (std::string(encoder.program) == "gdcmconv") {
    argv.insert(argv.end(), {"-i", input, "-o", output});
  } else {
    argv.insert(argv.end(), {input, output});
  }
  const testsupport::ProgramResult result = testsupport::RunProgram(argv);
  // Filled even on success, so it says nothing by itself; the return value decides.
  why = result.err + result.out;
  return result.status == 0;
}

TEST_F(TransferSyntaxTest, LosslessEncodersRoundTripEveryStorage) {
  int compared = 0;
  for (const Encoder& encoder : kLosslessEncoders) {
    for (const Storage& storage : kStorages) {
      SCOPED_TRACE(EncoderName(encoder) + ", " + storage.name);
      const std::vector<uint16_t> samples = Samples(storage, 24 * 20, 11);
      const DataSet data = MakeImage(storage, 24, 20, samples);
      const std::string input = Write(data);
      const std::string output = dir.File("encoded" + std::to_string(count++) + ".dcm");
      std::string why;
      if (!Encode(encoder, input, output, why)) {
        // A program that is not installed will be missing for each storage, so the inner loop
        // ends. An installed one that fails is recorded as a failure, and the next storage is
        // still tried.
        if (testsupport::FindProgram(encoder.program).empty()) break;
        ADD_FAILURE() << "the encoder failed: " << why;
        continue;
      }
      zel::DicomFile file(output);
      ASSERT_FALSE(file.HasError()) << file.GetErrorText();
      const zel::HeaderRecord record = zel::ReadHeaderRecord(file);
      ASSERT_STREQ(record.syntax->uid, encoder.uid);
      EXPECT_TRUE(record.encapsulated.present);
      EXPECT_FALSE(record.lossy);
      // The reference is the data set before encoding, so encoder and reader together have to give
      // back each sample exactly.
      EXPECT_TRUE(DecodedBytes(output) == PixelBytes(data));
      ++compared;
    }
  }
  // Skips only when nothing at all was compared; one installed encoder is enough for the test to
  // count.
  if (compared == 0) GTEST_SKIP() << "neither dcmtk's nor GDCM's encoders are installed";
}

// ---------------------------------------------------------------------------------------
// Multi-frame files: which fragments make up each frame.

// Three frames of noise in 12 of 16 bits, placed 2 mm apart.
testdicom::EnhancedMrImage ThreeFrames(int rows = 8, int columns = 6) {
  testdicom::EnhancedMrImage image;
  image.rows = rows;
  image.columns = columns;
  for (int k = 0; k < 3; ++k) {
    testdicom::MrFrame frame;
    frame.position = {{-10, -10, 2.0 * k}};
    // Seeds 20 to 22 give each frame its own noise, so fragments assigned to the wrong frame
    // change the converted image.
    frame.pixels = Samples(kStorages[1], size_t(rows) * columns, static_cast<unsigned>(20 + k));
    image.frames.push_back(frame);
  }
  return image;
}

// Each frame as an RLE stream cut into `pieces` fragments of about equal size.
std::vector<std::vector<std::string>> RleFragments(const testdicom::EnhancedMrImage& image, int pieces) {
  std::vector<std::vector<std::string>> frames;
  for (const testdicom::MrFrame& frame : image.frames) {
    const std::string stream = testdicom::RleFrame(frame.pixels, image.rows, image.columns, 16);
    // Rounds the share up to an even size, as DICOM fragments have even lengths. With two pieces,
    // 100 bytes give 50 and 50, while 102 bytes give 52 and 50. The expectation below confirms
    // that the rounding left the wanted number of pieces.
    const size_t piece = (stream.size() / pieces + 1) & ~size_t(1);
    std::vector<std::string> fragments;
    for (size_t at = 0; at < stream.size(); at += piece) fragments.push_back(stream.substr(at, piece));
    EXPECT_EQ(fragments.size(), static_cast<size_t>(pieces));
    frames.push_back(fragments);
  }
  return frames;
}

std::string WriteEnhanced(const std::string& path, const DataSet& data, const std::string& uid) {
  FileOptions options = WithUid(uid);
  options.mediaStorageSopClass = testdicom::kEnhancedMrStorageUid;
  return testdicom::WriteFile(path, data, options);
}

TEST_F(TransferSyntaxTest, CompressedFramesAreFoundByTheirTablesOrFragments) {
  const struct {
    const char* what;
    int fragmentsPerFrame;
    OffsetTable table;
    // Changes only what the header states; the pixel data holds three frames in each case.
    int numberOfFrames;  // -1: the three written
    std::string fault;   // the refusal after "<path>: "; empty: converted as the native file
    // The Basic Offset Table as stored, in items of one frame's stream; empty: as written.
    std::vector<double> basicOffsets = {};
  } cases[] = {
      {"basic offset table, two fragments a frame", 2, OffsetTable::Basic, -1, ""},
      {"extended offset table, two fragments a frame", 2, OffsetTable::Extended, -1, ""},
      {"no table, one fragment a frame", 1, OffsetTable::None, -1, ""},
      {"no table, two fragments a frame", 2, OffsetTable::None, -1,
       "3 frames in 6 fragments, and no offset table tells them apart"},
      {"basic offset table of three frames, two stated", 1, OffsetTable::Basic, 2,
       "the basic offset table lists 3 frames, not 2"},
      {"extended offset table of three frames, four stated", 2, OffsetTable::Extended, 4,
       "the extended offset table lists 3 frames, not 4"},
      {"basic offset table pointing inside a fragment", 1, OffsetTable::Basic, -1,
       "the basic offset table points to no fragment for frame 2", {0, 0.5, 2}},
      {"basic offset table repeating an offset", 1, OffsetTable::Basic, -1,
       "the basic offset table points to no fragment for frame 2", {0, 0, 2}},
      {"basic offset table out of order", 1, OffsetTable::Basic, -1,
       "the basic offset table points to no fragment for frame 3", {0, 2, 1}},
      {"basic offset table past the last fragment", 1, OffsetTable::Basic, -1,
       "the basic offset table points to no fragment for frame 3", {0, 1, 3}},
  };
  testdicom::EnhancedMrImage image = ThreeFrames();
  const Conversion native(testdicom::WriteEnhancedMrFile(dir.File("native.dcm"), image));
  ASSERT_TRUE(native.errors.empty()) << native.errors.front();
  ASSERT_EQ(native.written.size(), 2u);  // .hdr and .img
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testdicom::EnhancedMrImage stated = image;
    stated.numberOfFrames = c.numberOfFrames;
    // The per-frame groups are made to agree with the stated number, which leaves the offset table
    // as the part that contradicts it.
    if (c.numberOfFrames >= 0) stated.perFrameItems = c.numberOfFrames;
    DataSet data = testdicom::MakeEnhancedMrImage(stated);
    data.Encapsulated(RleFragments(image, c.fragmentsPerFrame), c.table);
    if (!c.basicOffsets.empty()) {
      std::string value = PixelBytes(data);
      // The value starts with the offset table's item: four bytes of tag, four of length, then the
      // entries. Three entries make a length of 12, and the new offsets must match that count
      // because they are written over the old ones.
      ASSERT_EQ(Little32(value, 4), 4 * c.basicOffsets.size());
      // Offsets count from the first item after the table. With one fragment a frame, the second
      // entry is therefore the size of the first frame's item, its 8-byte head included. A factor
      // of 0.5 points into the first fragment and 2 to the third.
      const double item = Little32(value, 12);  // where the second frame starts
      for (size_t i = 0; i < c.basicOffsets.size(); ++i)
        PutLittle32(value, 8 + 4 * i, static_cast<uint32_t>(c.basicOffsets[i] * item) & ~1u);
      // Puts the patched item stream back as the pixel data, again with undefined length, the form
      // that compressed pixel data takes.
      data.Undefined(0x7FE0, 0x0010, "OB", value);
    }
    const std::string path = WriteEnhanced(dir.File("rle.dcm"), data, kRleUid);
    const Conversion converted(path);
    if (c.fault.empty()) {
      EXPECT_TRUE(converted.errors.empty()) << converted.errors.front();
      EXPECT_TRUE(converted.written == native.written);
    } else {
      // The whole list is compared, so a refusal is a single line and no second message follows
      // it.
      EXPECT_EQ(converted.errors, std::vector<std::string>{path + ": " + c.fault});
      EXPECT_TRUE(converted.written.empty());
    }
  }
}

// A frame has 1024 samples with 12 random bits each, about 1536 bytes that lossless coding can
// hardly shrink. Without an offset table the end-of-image markers are then what separates the
// frames.
TEST_F(TransferSyntaxTest, JpegFramesInSeveralFragmentsAreToldApartByTheirEndOfImageMarkers) {
  // 32 x 32 frames of noise take more than one fragment of 1 KB each.
  const testdicom::EnhancedMrImage image = ThreeFrames(32, 32);
  const std::string nativePath = testdicom::WriteEnhancedMrFile(dir.File("native.dcm"), image);
  const Conversion native(nativePath);
  ASSERT_TRUE(native.errors.empty()) << native.errors.front();
  const struct {
    const char* what;
    const char* table;    // the encoder's option
    bool dropEndOfImage;  // of the second frame, which then runs into the third
  } cases[] = {
      {"basic offset table", "+ot", false},
      {"no table", "-ot", false},
      {"no table, a frame without its end-of-image marker", "-ot", true},
  };
  int compared = 0;
  for (const char* name : {"dcmcjpeg", "dcmcjpls"}) {
    const std::string encoder = testsupport::FindProgram(name);
    if (encoder.empty()) continue;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(name) + ", " + c.what);
      // The same path is used for each case, so a run replaces the file of the one before.
      const std::string path = dir.File("jpeg.dcm");
      const testsupport::ProgramResult result =
          testsupport::RunProgram({encoder, "+fs", "1", c.table, nativePath, path});
      ASSERT_EQ(result.status, 0) << result.err;
      zel::DicomFile file(path);
      const zel::HeaderRecord record = zel::ReadHeaderRecord(file);
      // With three fragments there would be one for each frame, and the markers would not be
      // needed to find the frames.
      ASSERT_GT(record.encapsulated.fragments.size(), 3u) << "each frame in one fragment: nothing to tell apart";
      // Confirms that the encoder followed the option: one offset per frame with "+ot", an empty
      // table with "-ot".
      EXPECT_EQ(record.encapsulated.basicOffsets.size(), std::string(c.table) == "+ot" ? 3u : 0u);
      std::string fault;
      if (c.dropEndOfImage) {
        // The end of the second frame: the fragment before the one the third frame starts with.
        ASSERT_EQ(record.encapsulated.frames.size(), 3u);
        const zel::EncapsulatedPixels::Fragment& last =
            record.encapsulated.fragments[record.encapsulated.frames[2].first - 1];
        std::string bytes = testsupport::ReadFileBytes(path);
        // Searches backwards from the last place where the two-byte marker fits into the fragment,
        // so the match found is the closest to its end.
        const size_t marker = bytes.rfind("\xFF\xD9", last.offset + last.length - 2);
        // The marker may be followed by one padding byte at most. If none was found, npos + 3
        // wraps round to 2 and the check fails as well.
        ASSERT_GE(marker + 3, last.offset + last.length);
        // FF D9 becomes FF 00, which JPEG streams use for a data byte and not for a marker. The
        // length stays the same, so the item lengths in the file still hold.
        bytes[marker + 1] = '\0';
        testdicom::WriteFile(path, bytes);
        fault = path + ": 3 frames in " + std::to_string(record.encapsulated.fragments.size()) +
                " fragments, and no offset table tells them apart";
      }
      const Conversion converted(path);
      if (fault.empty()) {
        EXPECT_TRUE(converted.errors.empty()) << converted.errors.front();
        EXPECT_TRUE(converted.written == native.written);
      } else {
        EXPECT_EQ(converted.errors, std::vector<std::string>{fault});
        EXPECT_TRUE(converted.written.empty());
      }
      ++compared;
    }
  }
  if (compared == 0) GTEST_SKIP() << "neither dcmcjpeg nor dcmcjpls installed";
}

// ---------------------------------------------------------------------------------------
// Pixel data that does not decode: the series is refused with the reason, nothing written.

// "<path>: cannot decode its <syntax name> pixel data: ", the line's start for any reason.
std::string DecodeRefusal(const std::string& path, const std::string& uid) {
  // The result of the lookup is dereferenced at once, so the UID has to be one the reader knows.
  return path + ": cannot decode its " + zel::FindTransferSyntax(uid)->name + " pixel data: ";
}

void ExpectRefused(const Conversion& converted, const std::string& start, const std::string& reason = "") {
  // More than one message fails too, so a warning ahead of the refusal would be caught. On failure
  // only this function is left, and the calling test continues.
  ASSERT_EQ(converted.errors.size(), 1u) << testing::PrintToString(converted.errors);
  const std::string& line = converted.errors.front();
  EXPECT_EQ(line.substr(0, start.size()), start);
  if (!reason.empty()) {
    EXPECT_EQ(line, start + reason);
  } else {
    // With no reason given, any text after the start will do. That serves cases where the wording
    // depends on the decoder.
    EXPECT_GT(line.size(), start.size()) << "no reason given";
  }
  EXPECT_TRUE(converted.written.empty());
}

TEST_F(TransferSyntaxTest, RleHeadersThatDoNotDescribeTheFrameAreRefused) {
  const Storage& storage = kStorages[0];
  const std::vector<uint16_t> samples = Samples(storage, 8 * 6, 3);
  const std::string stream = testdicom::RleFrame(samples, 8, 6, 16);
  // The RLE header takes 64 bytes, and 16-bit samples are split into two segments, one for each
  // byte of a sample. For this noise both segments are equally long, so the second starts halfway
  // through the rest.
  const uint32_t second = static_cast<uint32_t>(64 + (stream.size() - 64) / 2);
  // The segment count is at byte 0 and the offsets follow at 4 and 8. If the encoder's own offset
  // were different, the cases below would not damage what they claim to.
  ASSERT_EQ(Little32(stream, 8), second) << "two segments of one size";
  const struct {
    const char* what;
    uint32_t segments, first, second;  // as the header states them
    // 40 ends inside the 64-byte header; second + 4 leaves the header whole but only four bytes of
    // the second segment.
    size_t keep;                       // bytes of the stream kept
    std::string reason;                // empty: any
  } cases[] = {
      {"no segments", 0, 64, second, stream.size(), "the RLE header has 0 segments, not 2"},
      {"fifteen segments", 15, 64, second, stream.size(), "the RLE header has 15 segments, not 2"},
      {"a segment inside the header", 2, 16, second, stream.size(), "RLE segment 1 starts outside the frame's data"},
      {"a segment past the fragment", 2, 64, 1u << 20, stream.size(), "RLE segment 2 starts outside the frame's data"},
      {"a segment at the fragment's end", 2, 64, static_cast<uint32_t>(stream.size()), stream.size(),
       "RLE segment 2 starts outside the frame's data"},
      {"segments out of order", 2, second, 64, stream.size(), "RLE segment 2 starts outside the frame's data"},
      {"header cut short", 2, 64, second, 40, "the RLE header is cut short"},
      {"segments cut short", 2, 64, second, second + 4, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string fragment = stream;
    // All three fields are written in each case, but a case changes only some of them; the others
    // get the values they already had.
    PutLittle32(fragment, 0, c.segments);
    PutLittle32(fragment, 4, c.first);
    PutLittle32(fragment, 8, c.second);
    fragment.resize(c.keep);
    DataSet data = MakeImage(storage, 8, 6, samples);
    data.Encapsulated({{fragment}});
    const std::string path = Write(data, WithUid(kRleUid));
    ExpectRefused(Conversion(path), DecodeRefusal(path, kRleUid), c.reason);
  }
  // Sound headers over segments whose runs do not give the frame's 48 bytes each.
  const struct {
    const char* what;
    // A control byte n above 128 repeats the next byte 257 - n times, so 0x81 gives 128 copies and
    // four such runs 512 bytes, far more than 48. 0x7F announces 128 literal bytes where 11
    // follow, and 0x80 is skipped, so 200 of them give nothing.
    std::string segment;
  } runs[] = {
      {"runs that give more than the frame", std::string("\x81\x07\x81\x07\x81\x07\x81\x07", 8)},
      {"a literal run past the segment's end", std::string("\x7f", 1) + std::string(11, 'a')},
      {"only runs that do nothing", std::string(200, '\x80')},
      {"a replicate run without its byte", std::string("\x81", 1)},
  };
  for (const auto& c : runs) {
    SCOPED_TRACE(c.what);
    // The header is built by hand: two segments, the first at 64 and the second right behind it.
    // Both have the same content, so the fault lies in the runs and not in the offsets.
    std::string fragment(64, '\0');
    PutLittle32(fragment, 0, 2);
    PutLittle32(fragment, 4, 64);
    PutLittle32(fragment, 8, static_cast<uint32_t>(64 + c.segment.size()));
    fragment += c.segment + c.segment;
    DataSet data = MakeImage(storage, 8, 6, samples);
    data.Encapsulated({{fragment}});
    const std::string path = Write(data, WithUid(kRleUid));
    ExpectRefused(Conversion(path), DecodeRefusal(path, kRleUid));
  }
  // In a multi-frame file the line names the frame.
  const testdicom::EnhancedMrImage image = ThreeFrames();
  std::vector<std::vector<std::string>> frames = RleFragments(image, 1);
  // Sets the segment count of the second frame to 0. Index 1 is reported as "frame 2", since the
  // message counts from one. The fragment keeps its length, so the offset table written from it
  // stays correct.
  PutLittle32(frames[1][0], 0, 0);
  DataSet data = testdicom::MakeEnhancedMrImage(image);
  data.Encapsulated(frames, OffsetTable::Basic);
  const std::string path = WriteEnhanced(dir.File("frames.dcm"), data, kRleUid);
  ExpectRefused(Conversion(path), DecodeRefusal(path, kRleUid), "frame 2: the RLE header has 0 segments, not 2");
}

TEST_F(TransferSyntaxTest, DamagedCompressedStreamsAreRefused) {
  const Storage& storage = kStorages[1];
  const std::vector<uint16_t> samples = Samples(storage, 24 * 20, 5);
  const DataSet native = MakeImage(storage, 24, 20, samples);
  const std::string nativePath = Write(native);
  int refused = 0;
  for (const Encoder& encoder : kLosslessEncoders) {
    SCOPED_TRACE(EncoderName(encoder));
    const std::string encoded = dir.File("encoded.dcm");
    std::string why;
    // A missing encoder and a failing one are both passed over here; the round-trip test reports
    // the failing one.
    if (!Encode(encoder, nativePath, encoded, why)) continue;
    zel::DicomFile file(encoded);
    const zel::HeaderRecord record = zel::ReadHeaderRecord(file);
    // The fragment is lifted out as the complete stream below, which holds only if the encoder
    // wrote a single one.
    ASSERT_EQ(record.encapsulated.fragments.size(), 1u);
    const zel::EncapsulatedPixels::Fragment& where = record.encapsulated.fragments.front();
    const std::string stream = testsupport::ReadFileBytes(encoded).substr(where.offset, where.length);
    const struct {
      const char* what;
      // Zeroing 16 bytes removes the start marker of a JPEG stream, and in an RLE header the
      // segment count and the first three offsets. The two cuts leave the beginning intact and let
      // the data run out instead.
      std::string fragment;
    } damages[] = {
        {"the first 16 bytes zeroed", std::string(16, '\0') + stream.substr(16)},
        {"cut to its first half", stream.substr(0, stream.size() / 2)},
        {"cut to its first 20 bytes", stream.substr(0, 20)},
    };
    for (const auto& damage : damages) {
      SCOPED_TRACE(damage.what);
      DataSet data = native;
      // Starts again from the native data set, so the header is sound and only the compressed
      // stream is damaged. Its syntax is the one the encoder wrote.
      data.Encapsulated({{damage.fragment}});
      const std::string path = Write(data, WithUid(encoder.uid));
      ExpectRefused(Conversion(path), DecodeRefusal(path, encoder.uid));
      ++refused;
    }
  }
  // Counts refusals checked, so the test is skipped, and not passed, when no encoder produced a
  // stream to damage.
  if (refused == 0) GTEST_SKIP() << "neither dcmtk's nor GDCM's encoders are installed";
}

TEST_F(TransferSyntaxTest, BigEndianAndDeflatedFilesCutShortReadAsFarAsTheyGo) {
  const Storage& storage = kStorages[0];
  // 64 x 64 noise samples make 8192 bytes, which deflating hardly shrinks. Half of either file
  // therefore ends well inside the pixel data, with the whole header before it.
  const DataSet data = MakeImage(storage, 64, 64, Samples(storage, 64 * 64, 3));
  for (const NativeSyntax& syntax : kNativeSyntaxes) {
    SCOPED_TRACE(syntax.name);
    // The meta group, and for a deflated file the two bytes of an empty stream.
    const size_t metaEnd = testdicom::EncodeFile(DataSet(), OptionsOf(syntax)).size();
    const std::string whole = testdicom::EncodeFile(data, OptionsOf(syntax));
    // Cut inside the pixel data: the header reads, the pixels are short.
    const std::string path = testdicom::WriteFile(dir.File("half.dcm"), whole.substr(0, whole.size() / 2));
    const Conversion converted(path);
    // Both syntaxes give the same message: a deflated stream that breaks off still yields the
    // elements unpacked up to that point.
    EXPECT_EQ(converted.errors, std::vector<std::string>{path + ": the pixel data holds fewer than 64 x 64 pixels"});
    EXPECT_TRUE(converted.written.empty());
    // Cut just after the meta group: no element is left to find.
    zel::DicomFile file(testdicom::WriteFile(dir.File("meta.dcm"), whole.substr(0, metaEnd + 10)));
    EXPECT_EQ(file.GetErrorText(), "Unable to find series UID.");
  }
}

TEST_F(TransferSyntaxTest, AKnownSyntaxWithoutADecoderIsRefused) {
  // An MPEG-2 syntax that the reader can name but not decode. The 64 filler bytes are no video
  // stream, yet the refusal expected below speaks of the syntax and not of the data.
  const char* const mpeg2 = "1.2.840.10008.1.2.4.100";
  DataSet data = MakeImage(kStorages[0], 4, 4, Samples(kStorages[0], 16, 1));
  data.Encapsulated({{std::string(64, '\1')}});
  // Said to be lossless, so that no lossy warning comes before the refusal.
  data.Text(0x0028, 0x2110, "CS", "00");
  const std::string path = Write(data, WithUid(mpeg2));
  ExpectRefused(Conversion(path), DecodeRefusal(path, mpeg2), "no decoder here reads this transfer syntax");
}

}  // namespace
