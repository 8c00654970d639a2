/*
 * Writes the seed corpus for the pixel decoding target. Native seeds are built directly; the
 * compressed ones come from running small synthetic images through the gdcmconv tool, codec by
 * codec. Each converted file is kept whole, and for single-frame sources AsInput reads it back
 * with the toolkit's own reader into a PixelInput, which SaveLayouts then stores in several
 * arrangements of fragments, frames and offset tables. Without gdcmconv the corpus consists of the
 * native seeds alone.
 */
#include "PixelSeeds.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DicomWriter.h"
#include "EnhancedMr.h"
#include "FuzzSupport.h"
#include "PixelInput.h"
#include "dicom/DicomFile.h"
#include "dicom/HeaderRecord.h"

namespace fs = std::filesystem;

namespace fuzz {
namespace {

std::string ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A 16 x 16 image whose values stay within the stored bits: with 12 stored, the last one is 255 *
// 37 = 9435, modulo 4096 = 1243. The high bit is then 11, one below the bits stored.
testdicom::DataSet Mr(uint16_t bits, uint16_t stored, uint16_t representation) {
  testdicom::MrImage image;
  image.rows = image.columns = 16;
  image.bitsAllocated = bits;
  image.pixelRepresentation = representation;
  for (int i = 0; i < 256; ++i) image.pixels.push_back(static_cast<uint16_t>((i * 37) % (1 << stored)));
  testdicom::DataSet data = testdicom::MakeMrImage(image);
  return data.U16(0x0028, 0x0101, {stored}).U16(0x0028, 0x0102, {static_cast<uint16_t>(stored - 1)});
}

// Starts from the 8-bit grey image and replaces what differs for colour. Samples are interleaved
// by pixel and wrap at 256: pixel 100 is 100, 200, 44. That makes 256 x 3 = 768 bytes.
testdicom::DataSet Rgb() {
  testdicom::DataSet data = Mr(8, 8, 0);
  std::string pixels;
  for (int i = 0; i < 256; ++i)
    for (int sample = 0; sample < 3; ++sample) pixels.push_back(static_cast<char>(i * (sample + 1)));
  return data.U16(0x0028, 0x0002, {3})
      .U16(0x0028, 0x0006, {0})
      .Text(0x0028, 0x0004, "CS", "RGB")
      .Raw(0x7FE0, 0x0010, "OB", pixels);
}

std::string Enhanced() {
  testdicom::EnhancedMrImage image;
  image.rows = image.columns = 8;
  for (int k = 0; k < 4; ++k) {
    testdicom::MrFrame frame;
    frame.position = {{0, 0, 3.0 * k}};
    // The k * 500 shifts each frame's values, so a reader that mixes up frames gives different
    // pixels; modulo 4096 keeps them in 12 bits.
    for (int i = 0; i < 64; ++i) frame.pixels.push_back(static_cast<uint16_t>((i * 61 + k * 500) % 4096));
    image.frames.push_back(frame);
  }
  testdicom::FileOptions options;
  options.mediaStorageSopClass = testdicom::kEnhancedMrStorageUid;
  return testdicom::EncodeFile(testdicom::MakeEnhancedMrImage(image), options);
}

bool HaveGdcmconv() { return std::system("command -v gdcmconv >/dev/null 2>&1") == 0; }

bool Compress(const fs::path& from, const fs::path& to, const std::string& options) {
  const std::string command = "gdcmconv " + options + " '" + from.string() + "' '" + to.string() + "' >/dev/null 2>&1";
  // Both tests are needed for success: a zero exit status and an output file that is there.
  return std::system(command.c_str()) == 0 && fs::exists(to);
}

// A compressed file as a built input: its syntax and shape, its first frame as one fragment.
// False when the reader finds no frame in it.
bool AsInput(const fs::path& path, PixelInput& input) {
  zel::DicomFile file(path.string());
  if (file.HasError()) return false;
  const zel::HeaderRecord record = zel::ReadHeaderRecord(file);
  const zel::EncapsulatedPixels& pixels = record.encapsulated;
  const std::vector<std::string>& syntaxes = PixelSyntaxes();
  const auto syntax = std::find(syntaxes.begin(), syntaxes.end(), record.syntax->uid);
  // Needs a frame to copy and a syntax that PixelSyntaxes lists, since the input stores the syntax
  // as an index.
  if (!pixels.present || pixels.frames.empty() || syntax == syntaxes.end()) return false;
  const std::vector<std::string>& names = PixelPhotometrics();
  input.syntax = static_cast<uint8_t>(syntax - syntaxes.begin());
  input.rows = static_cast<uint16_t>(record.rows);
  input.columns = static_cast<uint16_t>(record.columns);
  input.bitsAllocated = static_cast<uint8_t>(record.bitsAllocated);
  input.bitsStored = static_cast<uint8_t>(record.bitsStored);
  input.highBit = static_cast<uint8_t>(record.highBit);
  input.pixelRepresentation = static_cast<uint8_t>(record.pixelRepresentation);
  input.samplesPerPixel = static_cast<uint8_t>(record.samplesPerPixel);
  input.planarConfiguration = static_cast<uint8_t>(record.planarConfiguration);
  // A missing photometric matches the empty last name, index 9. A name not listed gives 10, which
  // File reduces modulo 10 to entry 0, MONOCHROME2.
  input.photometric = static_cast<uint8_t>(std::find(names.begin(), names.end(), record.photometric) - names.begin());
  const std::string bytes = ReadBytes(path);
  std::string stream;
  const zel::EncapsulatedPixels::Frame& first = pixels.frames.front();
  // Joins the first frame's fragments without their item headers. Fragment offsets index the whole
  // file, which is why the file is read again as raw bytes.
  for (uint32_t i = first.first; i < first.first + first.count; ++i)
    stream += bytes.substr(pixels.fragments[i].offset, pixels.fragments[i].length);
  input.body = {{stream}};
  return true;
}

void Save(const fs::path& path, const std::string& bytes) { testdicom::WriteFile(path.string(), bytes); }

// The frame `one` lying in fragments every way the reader tells frames apart.
void SaveLayouts(const fs::path& dir, const std::string& name, PixelInput one) {
  const std::string stream = one.body.front().front();
  // Dividing before doubling keeps the first part even: 10 bytes split into 4 and 6. Under 4 bytes
  // the first part is empty.
  const size_t half = stream.size() / 4 * 2;  // fragments of even length, as files have them
  Save(dir / (name + "-one"), one.Encode());
  PixelInput split = one;
  split.body = {{stream.substr(0, half), stream.substr(half)}};
  Save(dir / (name + "-split"), split.Encode());

  PixelInput two = one;
  two.frames = 2;
  two.body = {{stream}, {stream}};
  Save(dir / (name + "-frames"), two.Encode());
  // The same two frames, now with a basic table, next with an extended one, then with both.
  two.flags = PixelInput::kBasicOffsets;
  Save(dir / (name + "-frames-basic"), two.Encode());
  two.flags = PixelInput::kExtendedOffsets;
  Save(dir / (name + "-frames-extended"), two.Encode());
  two.flags = PixelInput::kBasicOffsets | PixelInput::kExtendedOffsets;
  // Moves the last offset in both tables 2 bytes past the start of the second frame's item.
  two.skew = 2;
  Save(dir / (name + "-frames-skewed"), two.Encode());
  // Three fragments for two frames and no table: neither offsets nor the fragment count tell where
  // the second frame begins, so that has to come from the streams themselves.
  two.flags = 0;
  two.skew = 0;
  two.body = {{stream.substr(0, half), stream.substr(half)}, {stream}};
  Save(dir / (name + "-frames-eoi"), two.Encode());
}

// Native pixels, deflated or big endian, built and as stored.
void NativeSeeds(const fs::path& dir) {
  const std::vector<std::string>& syntaxes = PixelSyntaxes();
  for (const char* uid : {"1.2.840.10008.1.2.1.99", "1.2.840.10008.1.2.2"}) {
    PixelInput input;
    input.syntax = static_cast<uint8_t>(std::find(syntaxes.begin(), syntaxes.end(), uid) - syntaxes.begin());
    input.rows = input.columns = 8;
    input.bitsAllocated = 16;
    input.bitsStored = 12;
    input.highBit = 11;
    input.samplesPerPixel = 1;
    std::string pixels;
    // The largest value is 63 * 50 = 3150, which fits the 12 bits stored.
    for (int i = 0; i < 64; ++i) testdicom::PutU16(pixels, static_cast<uint16_t>(i * 50));
    input.frames = 2;
    input.body = {{pixels}, {pixels}};
    const std::string name = std::string("native-") + uid;
    Save(dir / name, input.Encode());
    // What the reader then reads: the data set after the meta group, as stored.
    testdicom::FileOptions options;
    options.transferSyntax = uid;
    // The length of the part before the data set, measured on an empty one with the same syntax.
    // File puts that same part in front of a raw body, so cutting here must match it.
    const size_t metaSize = testdicom::EncodeFile(testdicom::DataSet(), options).size();
    // Must be built before kRawValue is set, while body still holds pixels rather than a stored
    // data set.
    const std::string file = input.File();
    input.flags = PixelInput::kRawValue;
    input.body = {{file.substr(metaSize)}};
    Save(dir / (name + "-raw"), input.Encode());
  }
}

}  // namespace

void PixelDecodingSeeds(const fs::path& dir) {
  // Needed because AsInput opens the converted files with the toolkit's reader.
  InitOnce();
  fs::create_directories(dir);
  NativeSeeds(dir);
  if (!HaveGdcmconv()) return;
  // Holds the uncompressed sources while the tool runs; it is removed at the end so that they do
  // not become seeds.
  const fs::path work = dir / "uncompressed";
  fs::create_directories(work);
  const struct {
    const char* name;
    std::string file;
  } sources[] = {
      {"mr16", testdicom::EncodeFile(Mr(16, 16, 0))}, {"mr12", testdicom::EncodeFile(Mr(16, 12, 0))},
      {"signed", testdicom::EncodeFile(Mr(16, 16, 1))}, {"mr8", testdicom::EncodeFile(Mr(8, 8, 0))},
      {"rgb", testdicom::EncodeFile(Rgb())},            {"enhanced", Enhanced()},
  };
  // Each compressed once, and then with `split` again (fragments of at most 64 bytes).
  const struct {
    const char* name;
    const char* options;
    const char* split;
  } codecs[] = {
      {"rle", "--rle", nullptr},
      {"jpegls", "--jpegls", nullptr},
      {"jpegls-near", "--jpegls --lossy -e 2", nullptr},
      {"j2k", "--j2k", "--split 64"},
      {"j2k-lossy", "--j2k --lossy", nullptr},
      {"jpeg", "--jpeg", "--split 64"},
      {"jpeg-lossy", "--jpeg --lossy", nullptr},
      {"deflated", "--deflated", nullptr},
  };
  for (const auto& source : sources) {
    const fs::path plain = work / source.name;
    Save(plain, source.file);
    for (const auto& codec : codecs) {
      const std::string name = std::string("gdcmconv-") + source.name + "-" + codec.name;
      const fs::path compressed = dir / name;
      // A codec that fails on an image is skipped for that image, and any partial output is
      // deleted so that it does not stay in the corpus.
      if (!Compress(plain, compressed, codec.options)) {
        fs::remove(compressed);
        continue;
      }
      // Splits the file just compressed, not the plain one, so the two seeds differ in how the
      // stream is cut. A failure here costs this seed alone; the layouts below are still made.
      if (codec.split && !Compress(compressed, dir / (name + "-fragments"), codec.split))
        fs::remove(dir / (name + "-fragments"));
      PixelInput input;
      // AsInput keeps just the first frame, so the multi-frame source is stored as whole files and
      // gets no layouts.
      if (std::string(source.name) != "enhanced" && AsInput(compressed, input)) SaveLayouts(dir, name, input);
    }
  }
  fs::remove_all(work);
}

}  // namespace fuzz
