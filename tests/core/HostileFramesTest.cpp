// Compressed frames whose streams disagree with the DICOM header, or that GDCM's codecs would
// crash, hang, leak or assert on: each is refused with its reason before a codec sees it, and
// a header declaring a huge frame over a small stream allocates nothing for it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <optional>
#include <string>
#include <vector>

#include "dicom/DicomFile.h"
#include "dicom/HeaderRecord.h"
#include "dicom/PixelData.h"
#include "dicom/codecs/Decoders.h"
#include "support/DicomWriter.h"
#include "support/TempDir.h"

namespace {

// Big-endian, as JPEG and JPEG 2000 store their numbers: 0x0120 becomes the bytes 01 20. The brace
// list keeps zero bytes, which a C string literal would end at.
std::string Big16(unsigned value) { return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)}; }
std::string Big32(unsigned value) { return Big16(value >> 16) + Big16(value & 0xFFFF); }

// A JPEG marker segment.
std::string Segment(unsigned marker, const std::string& body) {
  // The length counts its own two bytes but not the two of the marker, so a body of 12 bytes is
  // written with length 14.
  return std::string("\xFF") + static_cast<char>(marker) + Big16(static_cast<unsigned>(body.size() + 2)) + body;
}

// Builds a small JPEG or JPEG-LS stream. The defaults agree with the default Shape() below, so a
// test that alters one field creates exactly one disagreement.
struct Jpeg {
  unsigned frameMarker = 0xC3;  // SOF3, lossless; 0xF7 for JPEG-LS
  unsigned precision = 8, rows = 16, columns = 16, components = 1;
  std::string beforeFrame;  // segments between SOI and the frame header
  std::string afterScan;    // what follows the first scan's data
  // The closing EOI marker; tests replace it to cut the stream short or to add bytes after it.
  std::string end = "\xFF\xD9";

  // Writes the parts in stream order: SOI, extra segments, frame header, scan header, scan data,
  // what follows the scan, and the end.
  std::string Stream() const {
    // The frame header puts rows before columns; the JPEG 2000 header below has them the other way
    // round.
    std::string frame = std::string(1, static_cast<char>(precision)) + Big16(rows) + Big16(columns) +
                        static_cast<char>(components);
    std::string scan(1, static_cast<char>(components));
    for (unsigned c = 1; c <= components; ++c) {
      frame += std::string{static_cast<char>(c), '\x11', '\0'};
      scan += std::string{static_cast<char>(c), '\0'};
    }
    // The explicit length keeps the zero bytes, at the first of which the literal would otherwise
    // end.
    scan += std::string("\x01\x00\x00", 3);
    // The scan data contains FF 00, an escaped FF data byte, so a checker looking for the next
    // marker must step over it.
    return "\xFF\xD8" + beforeFrame + Segment(frameMarker, frame) + Segment(0xDA, scan) +
           std::string("\x12\x34\xFF\x00\x56", 5) + afterScan + end;
  }
};

// The JPEG 2000 counterpart of Jpeg, with defaults that also agree with the default Shape().
struct Jpeg2000 {
  unsigned rows = 16, columns = 16, components = 1, precision = 8, subsampling = 1;
  std::string cod = Segment(0x52, std::string("\0\0\0\x01\0\x05\x04\x04\0\x01", 10));  // reversible
  std::string end = "\xFF\xD9";

  // Writes SOC, the size segment, the coding style, the tile-part header, SOD with two data bytes,
  // and the end.
  std::string Codestream() const {
    // Columns precede rows here. The size is written twice, first for the image and then for the
    // tile, so that a single tile covers the whole image; the zeros are the offsets of both.
    std::string siz = Big16(0) + Big32(columns) + Big32(rows) + Big32(0) + Big32(0) + Big32(columns) + Big32(rows) +
                      Big32(0) + Big32(0) + Big16(components);
    // Precision is stored less one, so 8 bits are written as 7. The subsampling goes in twice,
    // once for each direction.
    for (unsigned c = 0; c < components; ++c)
      siz += std::string{static_cast<char>(precision - 1), static_cast<char>(subsampling), static_cast<char>(subsampling)};
    return "\xFF\x4F" + Segment(0x51, siz) + cod + Segment(0x90, std::string("\0\0\0\0\0\x20\0\x01", 8)) +
           "\xFF\x93\x12\x34" + end;
  }
};

std::string Jp2(const std::string& codestream, unsigned codestreamBoxLength) {
  // Wraps a codestream in a signature box of 12 bytes, a file type box of 20 and the codestream
  // box. The caller sets the last length: 0 means that the box runs to the end of the file, and
  // 4096 claims more bytes than there are.
  return std::string("\0\0\0\x0CjP  \r\n\x87\n", 12) + Big32(20) + "ftypjp2 " + Big32(0) + "jp2 " +
         Big32(codestreamBoxLength) + "jp2c" + codestream;
}

// An RLE frame: its header with one offset a segment, then `data`.
std::string Rle(const std::vector<unsigned>& offsets, size_t data) {
  std::string out;
  testdicom::PutU32(out, static_cast<uint32_t>(offsets.size()));
  for (unsigned offset : offsets) testdicom::PutU32(out, offset);
  // The header has a fixed 64 bytes: the count and room for 15 offsets of four bytes. An offset of
  // 64 therefore points to the first byte of data.
  out.resize(64, '\0');
  return out + std::string(data, '\x7F');
}

// A 16 x 16 frame whose stored bits equal the allocated ones. With the defaults it takes 256
// bytes.
zel::FrameShape Shape(int samples = 1, int bits = 8, const std::string& photometric = "MONOCHROME2") {
  zel::FrameShape shape;
  shape.rows = shape.columns = 16;
  shape.samplesPerPixel = samples;
  shape.bitsAllocated = shape.bitsStored = bits;
  shape.photometric = photometric;
  return shape;
}

TEST(HostileFrames, StreamsThatDisagreeWithTheHeaderAreRefused) {
  Jpeg twelveBits, wide, colour, stray, cutShort, segmentPastEnd, dataAfterEoi, jfif2, adobe, paddedFf, ls, lsNoEoi;
  twelveBits.precision = 12;
  wide.columns = 32;
  colour.components = 3;
  stray.beforeFrame = "\x01";
  cutShort.end = "";
  // The table declares 0x4000, or 16384, bytes, while just a few are left in the stream.
  segmentPastEnd.afterScan = "\xFF\xC4\x40\x00\x01";  // a table after the scan, cut off by the end
  dataAfterEoi.end = std::string("\xFF\xD9\x00\x00", 4);
  // The byte after the JFIF name is the major version, here 2. The literals with zero bytes need
  // their lengths spelled out.
  jfif2.beforeFrame = Segment(0xE0, std::string("JFIF\0\x02\x01\0\0\x01\0\x01\0\0", 14));
  // Three components, paired with a three-sample shape in the table, so that the sample count
  // agrees and the Adobe transform is what gets refused.
  adobe.components = 3;
  adobe.beforeFrame = Segment(0xEE, std::string("Adobe\0\x64\0\0\0\0\x02", 12));
  // A trailing FF counts as padding and is accepted, unlike the two zero bytes of dataAfterEoi.
  paddedFf.end = "\xFF\xD9\xFF";
  ls.frameMarker = lsNoEoi.frameMarker = 0xF7;
  lsNoEoi.end = std::string(1, '\0');
  Jpeg2000 j2k, j2kLarger, j2kTwelveBits, j2kSubsampled, j2kNoEoc, j2kSegmentPastEnd;
  j2kLarger.rows = j2kLarger.columns = 32;
  j2kTwelveBits.precision = 12;
  j2kSubsampled.subsampling = 2;
  j2kNoEoc.end = "";
  // The length field reads 0xFF02, or 65282 bytes. The segment follows an intact COD, so a checker
  // that stopped at the COD would miss it.
  j2kSegmentPastEnd.cod += "\xFF\x64\xFF\x02";  // a comment longer than the stream, after a reversible COD
  const std::string codestream = j2k.Codestream();

  // An empty reason means that the frame is accepted. The two RLE cases sit on either side of the
  // limit: a two-byte run yields at most 128 bytes, so the 256 bytes of the frame need at least
  // four bytes of data, and three cannot do. The JPEG frame given to the JPEG-LS decoder fails
  // because its SOF3 is no JPEG-LS frame header, which leaves the scan without one.
  const struct {
    const char* what;
    const zel::PixelDecoder& decoder;
    zel::FrameShape shape;
    std::string stream;
    zel::DecodeFault reason;
  } cases[] = {
      {"JPEG as declared", zel::JpegDecoder(), Shape(), Jpeg().Stream(), std::nullopt},
      {"JPEG padded with FF", zel::JpegDecoder(), Shape(), paddedFf.Stream(), std::nullopt},
      {"JPEG of other size", zel::JpegDecoder(), Shape(), wide.Stream(), "the JPEG stream holds 16 x 32 pixels, not 16 x 16"},
      {"JPEG of three samples", zel::JpegDecoder(), Shape(), colour.Stream(),
       "the JPEG stream holds 3 samples per pixel, not 1"},
      {"JPEG wider than allocated", zel::JpegDecoder(), Shape(), twelveBits.Stream(),
       "the JPEG stream holds 12-bit samples, not samples of 8 bits allocated"},
      {"JPEG of stray bytes", zel::JpegDecoder(), Shape(), stray.Stream(),
       "the JPEG stream has stray bytes between its markers"},
      {"JPEG cut short", zel::JpegDecoder(), Shape(), cutShort.Stream(), "the JPEG stream does not end with EOI"},
      {"JPEG segment past the end", zel::JpegDecoder(), Shape(), segmentPastEnd.Stream(),
       "a marker segment of the JPEG stream runs past its end"},
      {"JPEG data after EOI", zel::JpegDecoder(), Shape(), dataAfterEoi.Stream(), "the JPEG stream has data after its EOI"},
      {"JPEG of JFIF 2", zel::JpegDecoder(), Shape(), jfif2.Stream(), "the JPEG stream's JFIF version is 2, not 1"},
      {"JPEG of unknown Adobe transform", zel::JpegDecoder(), Shape(3, 8, "RGB"), adobe.Stream(),
       "the JPEG stream's Adobe colour transform 2 is unknown"},
      {"JPEG-LS as declared", zel::JpegLsDecoder(), Shape(), ls.Stream(), std::nullopt},
      {"JPEG-LS without EOI", zel::JpegLsDecoder(), Shape(), lsNoEoi.Stream(), "the JPEG-LS stream does not end with EOI"},
      {"JPEG-LS given a JPEG frame", zel::JpegLsDecoder(), Shape(), Jpeg().Stream(),
       "the JPEG-LS stream has a scan before its frame header"},
      {"JPEG 2000 as declared", zel::Jpeg2000Decoder(), Shape(), codestream, std::nullopt},
      {"JPEG 2000 in a JP2 file", zel::Jpeg2000Decoder(), Shape(), Jp2(codestream, 0), std::nullopt},
      {"JPEG 2000 larger than declared", zel::Jpeg2000Decoder(), Shape(), j2kLarger.Codestream(),
       "the JPEG 2000 stream holds 32 x 32 pixels, not 16 x 16"},
      {"JPEG 2000 wider than allocated", zel::Jpeg2000Decoder(), Shape(), j2kTwelveBits.Codestream(),
       "the JPEG 2000 stream holds 12-bit samples, not samples of 8 bits allocated"},
      {"JPEG 2000 subsampled", zel::Jpeg2000Decoder(), Shape(), j2kSubsampled.Codestream(),
       "the JPEG 2000 stream has subsampled components"},
      {"JPEG 2000 without EOC", zel::Jpeg2000Decoder(), Shape(), j2kNoEoc.Codestream(),
       "the JPEG 2000 stream does not end with EOC"},
      {"JPEG 2000 segment past the end", zel::Jpeg2000Decoder(), Shape(), j2kSegmentPastEnd.Codestream(),
       "a marker segment of the JPEG 2000 stream runs past its end"},
      {"JP2 box past the end", zel::Jpeg2000Decoder(), Shape(), Jp2(codestream, 4096),
       "a box of the JPEG 2000 file runs past its end"},
      {"RLE segment that can fill the frame", zel::RleDecoder(), Shape(), Rle({64}, 4), std::nullopt},
      {"RLE segment too short", zel::RleDecoder(), Shape(), Rle({64}, 3), "RLE segment 1 is too short for 16 x 16 pixels"},
  };
  // Check judges shape and stream without an output buffer, so the filler scan data never has to
  // decode.
  for (const auto& c : cases) EXPECT_EQ(c.decoder.Check(c.shape, c.stream), c.reason) << c.what;
}

// What GDCM asserts on never reaches it, whatever the stream.
TEST(HostileFrames, ShapesGdcmCannotTakeAreRefused) {
  zel::FrameShape storedOverAllocated = Shape();
  storedOverAllocated.bitsStored = 12;
  const struct {
    const char* what;
    zel::FrameShape shape;
    std::string reason;
  } cases[] = {
      {"two samples", Shape(2), "the decoder takes 1 or 3 samples per pixel, not 2"},
      {"more bits stored than allocated", storedOverAllocated, "the header declares 12 bits stored of 8 allocated"},
      {"grey photometric of colour samples", Shape(3, 8, "MONOCHROME2"),
       "the photometric interpretation MONOCHROME2 takes 1 sample per pixel, not 3"},
      {"colour photometric of one sample", Shape(1, 8, "YBR_FULL"),
       "the photometric interpretation YBR_FULL takes 3 samples per pixel, not 1"},
  };
  for (const auto& c : cases) {
    // All three decoders get the same plain JPEG stream. For JPEG-LS and JPEG 2000 that stream is
    // wrong as well, yet the reason expected is about the shape, so the shape must be judged
    // before the stream.
    for (const zel::PixelDecoder* decoder : {&zel::JpegDecoder(), &zel::JpegLsDecoder(), &zel::Jpeg2000Decoder()}) {
      std::string out(c.shape.Bytes(), '\0');
      EXPECT_EQ(decoder->Decode(c.shape, Jpeg().Stream(), &out[0]), c.reason) << c.what;
    }
  }
}

// The peak resident size of the process, in KiB on Linux. It never falls, so memory that was
// allocated, used and freed again between two calls still shows if it raised the peak.
long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// 16384 x 16384 pixels of 16 bits (512 MiB) declared over a stream of a few bytes.
TEST(HostileFrames, DeclaredHugeFrameOverASmallStreamAllocatesNothing) {
  // The precision matches the 16 bits of the image, which leaves the 16 x 16 size as the
  // disagreement to be reported.
  Jpeg stream;
  stream.frameMarker = 0xF7;
  stream.precision = 16;
  std::string value;
  // Encapsulated pixel data: an empty item for the offset table, one item with the frame, and the
  // sequence delimiter. The tags are written as one number, element in the high half, so that the
  // group FFFE comes first in little-endian order.
  testdicom::PutU32(value, 0xE000FFFE);
  testdicom::PutU32(value, 0);
  testdicom::PutU32(value, 0xE000FFFE);
  std::string frame = stream.Stream();
  // DICOM items need an even length. This stream has 32 bytes, so nothing is added now, but a
  // change to it could make the padding necessary.
  frame.resize(frame.size() + frame.size() % 2, '\0');
  testdicom::PutU32(value, static_cast<uint32_t>(frame.size()));
  value += frame;
  testdicom::PutU32(value, 0xE0DDFFFE);
  testdicom::PutU32(value, 0);
  testdicom::DataSet data = testdicom::MakeMrImage({});
  data.U16(0x0028, 0x0010, {16384}).U16(0x0028, 0x0011, {16384}).Undefined(0x7FE0, 0x0010, "OB", value);
  testdicom::FileOptions options;
  // The JPEG-LS lossless transfer syntax, which has to match the frame marker set above for the
  // JPEG-LS decoder to be chosen.
  options.transferSyntax = "1.2.840.10008.1.2.4.80";
  testsupport::TempDir dir;
  const std::string path = testdicom::WriteFile(dir.File("huge.dcm"), data, options);

  zel::DicomFile file(path);
  ASSERT_FALSE(file.HasError()) << file.GetErrorText();
  const zel::HeaderRecord record = zel::ReadHeaderRecord(file);
  zel::JpegLsDecoder().Check(zel::FrameShape(), std::string());  // loads the codec module before measuring
  const long before = PeakResidentKiB();
  std::vector<unsigned short> pixels;
  // The last argument is the full size of the declared frame, 536870912 bytes.
  const zel::PixelRead read = zel::ReadPixelData(path, record, pixels, 16384u * 16384u * 2u);
  EXPECT_FALSE(read.Complete());
  // Stops the test here without a fault, because the next line dereferences it.
  ASSERT_TRUE(read.Fault());
  EXPECT_EQ(read.Fault()->text, "cannot decode its JPEG-LS Lossless Image Compression pixel data: the JPEG-LS stream "
                                "holds 16 x 16 pixels, not 16384 x 16384");
  EXPECT_TRUE(pixels.empty());
  // The bound is 16 MiB against the 524288 KiB of the frame, which leaves room for ordinary small
  // allocations. A vector sized for the frame would fill its elements with zeros and so become
  // resident.
  EXPECT_LT(PeakResidentKiB() - before, 16 * 1024);  // KiB; allocated, it is half a gigabyte
}

// Frames of an image without pixels read as nothing (with no buffer to fill).
TEST(HostileFrames, FramesOfAnImageWithoutPixelsAreEmpty) {
  testdicom::DataSet data = testdicom::MakeMrImage({});
  // No rows, but two frames, so the record counts as multi-frame although its frames hold no
  // bytes.
  data.U16(0x0028, 0x0010, {0}).Text(0x0028, 0x0008, "IS", "2");
  testsupport::TempDir dir;
  const std::string path = testdicom::WriteFile(dir.File("empty.dcm"), data);
  zel::DicomFile file(path);
  ASSERT_FALSE(file.HasError()) << file.GetErrorText();
  const zel::HeaderRecord record = zel::ReadHeaderRecord(file);
  ASSERT_TRUE(record.IsMultiFrame());
  zel::SliceReader reader;
  std::vector<unsigned short> pixels;
  // The vector is empty and may have no storage at all, so the read has to finish without a first
  // element to write to.
  reader.Read(path, record, 0, pixels, 0);
  EXPECT_TRUE(pixels.empty());
}

}  // namespace
