// Test-side DICOM writer: builds Part 10 files byte by byte so that every
// fixture shows in code what it contains.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testdicom {

// Big endian swaps element headers and binary values (US SS OW AT, UL SL FL OF OL, FD OD SV
// UV OV); the meta group is explicit VR little endian in every file.
enum class Syntax { ImplicitLittle, ExplicitLittle, ExplicitBig };

const char* const kImplicitLittleUid = "1.2.840.10008.1.2";
const char* const kExplicitLittleUid = "1.2.840.10008.1.2.1";
const char* const kExplicitBigUid = "1.2.840.10008.1.2.2";
const char* const kDeflatedUid = "1.2.840.10008.1.2.1.99";

const uint32_t kUndefinedLength = 0xFFFFFFFF;

class DataSet;

struct Element {
  uint16_t group = 0;
  uint16_t element = 0;
  std::string vr;                 // written in explicit VR; "SQ" for sequences
  std::string value;              // raw value bytes, written as they stand
  std::vector<DataSet> items;     // sequence items
  bool undefinedLength = false;   // sequence (or any value) of undefined length
  bool undefinedItemLength = true;
};

// A data set: elements kept in ascending tag order, replaced when added again.
class DataSet {
 public:
  // Text value, padded to even length with a space (a NUL for UI).
  DataSet& Text(uint16_t group, uint16_t element, const std::string& vr, const std::string& text);
  // Value bytes exactly as given (odd lengths stay odd).
  DataSet& Raw(uint16_t group, uint16_t element, const std::string& vr, const std::string& bytes);
  DataSet& U16(uint16_t group, uint16_t element, const std::vector<uint16_t>& values, const std::string& vr = "US");
  DataSet& I16(uint16_t group, uint16_t element, const std::vector<int16_t>& values, const std::string& vr = "SS");
  DataSet& U32(uint16_t group, uint16_t element, const std::vector<uint32_t>& values, const std::string& vr = "UL");
  DataSet& I32(uint16_t group, uint16_t element, const std::vector<int32_t>& values, const std::string& vr = "SL");
  DataSet& F32(uint16_t group, uint16_t element, const std::vector<float>& values, const std::string& vr = "FL");
  DataSet& F64(uint16_t group, uint16_t element, const std::vector<double>& values, const std::string& vr = "FD");
  // A sequence of the given items; undefined lengths close with delimiters.
  DataSet& Sequence(uint16_t group, uint16_t element, const std::vector<DataSet>& items,
                    bool undefinedLength = true, bool undefinedItemLength = true);
  // A value of undefined length whose bytes (items and delimiters included) are written as given.
  DataSet& Undefined(uint16_t group, uint16_t element, const std::string& vr, const std::string& bytes);
  // Pixel data (7FE0,0010) as OW from 16-bit samples, or as OB from bytes.
  DataSet& Pixels16(const std::vector<uint16_t>& samples);
  DataSet& Pixels8(const std::vector<uint8_t>& samples);
  // Compressed pixel data: (7FE0,0010) OB of undefined length with a Basic Offset Table item,
  // each frame's fragments as items (an odd fragment padded with a NUL), and the sequence
  // delimiter. The table lists the offset of each frame's first item with
  // OffsetTable::Basic, and is empty otherwise; OffsetTable::Extended adds the Extended
  // Offset Table (7FE0,0001) and its lengths (7FE0,0002), one OV value a frame.
  enum class OffsetTable { None, Basic, Extended };
  DataSet& Encapsulated(const std::vector<std::vector<std::string>>& frames, OffsetTable table = OffsetTable::None);
  DataSet& Remove(uint16_t group, uint16_t element);

  bool Has(uint16_t group, uint16_t element) const;
  const std::vector<Element>& Elements() const { return elements; }
  std::string Encode(Syntax syntax) const;

 private:
  DataSet& Put(Element element);
  std::vector<Element> elements;
};

struct FileOptions {
  Syntax syntax = Syntax::ExplicitLittle;
  std::string transferSyntax;      // empty: the UID of `syntax` (or deflated), NUL-padded
  bool deflate = false;            // the data set after the meta group as one raw deflate stream
  bool preamble = true;            // 128 bytes and "DICM"
  bool metaGroupLength = true;     // (0002,0000)
  bool metaTransferSyntax = true;  // (0002,0010)
  std::string trailing;            // bytes appended after the data set
  std::string mediaStorageSopClass;  // (0002,0002); empty: MR Image Storage
};

// Numbers as a DS value: "%.10g" each, separated by backslashes.
std::string DecimalList(const double* values, size_t count);

std::string EncodeFile(const DataSet& dataSet, const FileOptions& options = {});
// Both return the path, so that a fixture can be written where its path is wanted.
std::string WriteFile(const std::string& path, const std::string& bytes);
std::string WriteFile(const std::string& path, const DataSet& dataSet, const FileOptions& options = {});

// An MR image with the elements every reader needs; tests change what they look at.
struct MrImage {
  std::string seriesUid = "1.2.3.4.5";
  std::string studyUid = "1.2.3.4";
  std::string sopUid;              // empty: seriesUid + "." + instance
  int instance = 1;
  std::string patientName = "DOE^JOHN";
  std::string studyId = "4711";
  int seriesNumber = 12;
  std::string seriesDescription = "Head";
  std::string manufacturer = "ACME";
  std::string softwareVersion = "1.0";
  std::string imageType = "ORIGINAL\\PRIMARY\\M\\ND";
  int acquisition = 1;
  int echo = 1;
  uint16_t rows = 4;
  uint16_t columns = 4;
  double position[3] = {0, 0, 0};
  double orientation[6] = {1, 0, 0, 0, 1, 0};
  std::string pixelSpacing = "0.9375\\0.9375";
  std::string sliceThickness = "3";
  uint16_t bitsAllocated = 16;
  uint16_t pixelRepresentation = 0;
  std::vector<uint16_t> pixels;    // rows * columns samples; empty: a ramp
};

DataSet MakeMrImage(const MrImage& image);

// Adds to `data` a private element of every binary width whose bytes the byte order turns
// (16, 32 and 64 bits, AT, OV) and a sequence of each kind of length, for the tests that
// read one data set in both byte orders.
void AddValuesOfEveryWidth(DataSet& data);

// Siemens CSA header in the syngo "SV10" layout.
class CsaHeader {
 public:
  // An element with used items holding `values` (each written with a NUL),
  // followed by `unusedItems` unused ones; no values and no unused items gives marker 205.
  CsaHeader& Add(const std::string& name, const std::vector<std::string>& values,
                 int unusedItems = 0, const std::string& vr = "IS");
  // An element whose item data are written exactly as given (no NUL added).
  CsaHeader& AddRaw(const std::string& name, const std::vector<std::string>& data,
                    int unusedItems = 0, const std::string& vr = "IS");
  std::string Encode() const;

 private:
  struct Entry {
    std::string name;
    std::string vr;
    std::vector<std::string> data;
    int unusedItems;
  };
  std::vector<Entry> entries;
};

// Adds the creator "SIEMENS CSA HEADER" at (0029,00xx) with the image and
// series headers at (0029,xx10) and (0029,xx20); an empty header is left out.
void AddCsaHeaders(DataSet& dataSet, const std::string& imageHeader,
                   const std::string& seriesHeader, uint16_t block = 0x10);

// Little-endian bytes appended to `out`, for fixtures built byte by byte.
void PutU16(std::string& out, uint16_t v);
void PutU32(std::string& out, uint32_t v);

// Tiles slices (each rows x columns) into a square mosaic grid of `grid` tiles a side.
std::vector<uint16_t> MakeMosaic(const std::vector<std::vector<uint16_t>>& slices,
                                 int rows, int columns, int grid);

}  // namespace testdicom
