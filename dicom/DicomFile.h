// One DICOM Part 10 file opened for reading, in any transfer syntax of the syntax table; a
// deflated or big-endian data set is read from memory, inflated or turned little endian.
// The constructor checks the file and records error bits instead of throwing. What the
// dictionary look-ups made for the file say is kept with it, for its reader to pass on. Every
// question walks element headers from the current position and rewinds when it has
// passed the wanted tag, so values asked in ascending tag order are the cheap case.
#pragma once

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "dicom/DicomDictionary.h"
#include "dicom/DicomElement.h"
#include "dicom/DicomStream.h"
#include "dicom/DicomTag.h"
#include "dicom/EncapsulatedPixels.h"
#include "dicom/LongLength.h"
#include "dicom/PixelData.h"
#include "dicom/Problem.h"
#include "dicom/TransferSyntax.h"

namespace zel {

class DicomFile {
 public:
  explicit DicomFile(const std::string& path);
  // For a file that may be anything: its first read takes only the 128-byte preamble and
  // "DICM"; a file without them is read no further.
  enum class Probe { Marker };
  DicomFile(const std::string& path, Probe);

  bool HasError() const { return errorBits.any(); }
  // Whether the file has "DICM" after its 128-byte preamble.
  bool HasMarker() const { return marked; }
  // "No errors." or the message of the first error, in the order 0x01, 0x02, 0x04,
  // 0x08, 0x20, 0x10, 0x40.
  std::string GetErrorText() const;
  // Why the file could not be opened for reading, in the system's words; empty when it was.
  const std::string& GetOpenFailure() const { return stream.OpenFailure(); }
  // What the dictionary look-ups for the file have said so far (those of the reader's
  // questions too, which say theirs here), in order; whoever reads the file passes them on.
  ProblemList& Problems() { return problems; }

  // Searches the top-level element with element.tag. When found, the stream stands
  // just after its value, element.valueLength is the file's and, in explicit-VR files,
  // element.vr too.
  bool FindElement(DicomElement& element);
  // Reads the element header at the current position into `element` (tag, VR in
  // explicit-VR files, value length) and skips its value, sequences included.
  // False when the header could not be read whole.
  bool ReadElement(DicomElement& element);

  // Offset in the file of the first pixel data byte; -1 without pixel data.
  int32_t GetPixelDataOffset();
  // Where the top-level pixel data element lies (the first one a walk from the start meets).
  PixelDataLocation LocatePixelData();
  // One walk from the start over the top-level elements up to the pixel data: calls
  // found(i, values) for each entry of `wanted` (sorted by tag) that the file has, with the
  // values FindValues gives. An element counts, as for FindValues, when no greater tag
  // comes before it; a sequence (an entry of VR SQ) gives one value, the bytes of the whole
  // element as stored, header included. Returns where the pixel data lies, as LocatePixelData.
  template <typename Found>
  PixelDataLocation ScanDataSet(const std::vector<DicomElement>& wanted, Found found);
  // The last `bytes` bytes of the pixel data value as stored (an 8-bit value padded to
  // even length gives its first `bytes` bytes); zeros where the file has none. The vector
  // holds at most as many bytes as the file. T is unsigned char, signed char, unsigned short or short.
  template <typename T>
  bool GetPixelData(std::vector<T>& data, unsigned bytes);

  // Every top-level element of the data set in file order, description and value filled.
  std::vector<DicomElement> GetElementList();
  uint64_t GetFileSize();
  // The file's modification time when it was opened, in nanoseconds since the epoch.
  int64_t GetModifiedTime() const { return stream.ModifiedTime(); }
  bool IsBigEndian() const { return syntax->bigEndian; }
  bool IsExplicitVr() const { return syntax->explicitVr; }
  // Explicit VR little endian for a file whose meta group is unreadable.
  const TransferSyntax& GetTransferSyntax() const { return *syntax; }
  // Where the data set after the meta group starts.
  uint64_t GetDataSetStart() const { return dataSetStart; }
  // The fragments of encapsulated pixel data at `location` and, for `frames` frames, which
  // of them make up each frame. `extendedOffsets`: the EXTENDED_OFFSET_TABLE value, if any.
  EncapsulatedPixels ReadFragments(const PixelDataLocation& location, const std::string& extendedOffsets, int frames);

  // Value by dictionary name (generic dictionary) or by an entry the caller holds.
  // Text: all values, binary ones joined with "/", trailing spaces removed.
  // Numbers: the first value. False, with `out` unchanged, when the element is absent,
  // the file has errors or the value does not convert.
  bool Find(const std::string& name, std::string& out);
  bool Find(const std::string& name, int32_t& out);
  bool Find(const std::string& name, float& out);
  bool Find(const DicomElement& entry, std::string& out);
  bool Find(const DicomElement& entry, int32_t& out);
  bool Find(const DicomElement& entry, float& out);
  // The values of the element as the value reader gives them, one per value for binary VRs;
  // the Find operations above are made from them.
  bool FindValues(DicomElement& element, std::vector<std::string>& values);
  // Reads element.valueLength bytes at the current position and renders them as text
  // by element.vr.
  bool ReadValue(const DicomElement& element, std::string& out);

  // Raw Siemens CSA headers (syngo MR files, see IsSyngoVersion).
  bool GetCsaImageHeader(std::string& out);
  bool GetCsaSeriesHeader(std::string& out);
  // The tags of the elements that hold them, when the file has them.
  bool FindCsaImageTag(DicomTag& tag);
  bool FindCsaSeriesTag(DicomTag& tag);
  // 1 found (out = the element's first value), -1 present without items, 0 not found.
  int FindCsaImage(const std::string& name, std::string& out);
  int FindCsaSeries(const std::string& name, std::string& out);

 private:
  DicomFile(const std::string& path, size_t firstRead);
  void ReadPreamble();
  void ReadMetaGroup();
  void CheckIdentifiers();
  // Numaris for Siemens VA13F files, for the private elements of the element list.
  const DicomDictionary& PrivateDictionary();
  bool ReadElementAt(DicomElement& element, bool explicitHeader, int depth);
  void SkipUndefinedLength(bool explicitHeaders, int depth);
  bool FindRaw(const DicomTag& tag, std::string& out);
  // The values of `element`, whose header was just read (the stream stands after its value).
  std::vector<std::string> ReadValuesHere(const DicomElement& element);
  // The bytes from `start` to the current position, as one value; the stream stays where it is.
  std::vector<std::string> ReadElementBytes(uint64_t start);
  // `offset` 0x10: the image header, 0x20: the series header.
  // Where the value of an element of VR `vr` that starts at `start` begins.
  uint64_t ValueStart(uint64_t start, const std::string& vr) const {
    return start + (IsExplicitVr() && HasLongLength(vr.c_str()) ? 12 : 8);
  }
  bool FindCsaHeaderTag(uint16_t offset, DicomTag& tag);

  DicomStream stream;
  const TransferSyntax* syntax = &ExplicitLittleEndian();
  uint64_t dataSetStart = 0;
  std::bitset<7> errorBits;
  const DicomDictionary& genericDictionary;
  bool marked = false;
  DicomTag pixelDataTag;
  DicomTag itemDelimiterTag;
  DicomTag sqDelimiterTag;
  ProblemList problems;
};

// The line that reports a file the reader refuses: "cannot read <path>: <reason>" when it
// could not be opened, else "<path>: <error text>".
std::string RefusalText(const std::string& path, const DicomFile& file);

template <typename Found>
PixelDataLocation DicomFile::ScanDataSet(const std::vector<DicomElement>& wanted, Found found) {
  PixelDataLocation location;
  if (!stream.IsOpen()) return location;
  stream.Clear();
  stream.Seek(dataSetStart);
  DicomTag highest(0, 0);
  size_t next = 0;
  DicomElement read;
  uint64_t start = stream.Tell();
  for (; ReadElement(read); start = stream.Tell()) {
    if (read.tag == pixelDataTag) {
      location.found = true;
      location.valueStart = ValueStart(start, read.vr);
      location.intact = stream.Good();
      location.length = read.valueLength;
      location.end = stream.Tell();
      break;
    }
    if (!stream.Good()) break;
    if (read.tag < highest) continue;
    highest = read.tag;
    while (next < wanted.size() && wanted[next].tag < read.tag) ++next;
    for (size_t i = next; i < wanted.size() && wanted[i].tag == read.tag; ++i) {
      DicomElement element = wanted[i];
      if (IsExplicitVr()) element.vr = read.vr;
      element.valueLength = read.valueLength;
      found(i, element.vr == "SQ" || wanted[i].vr == "SQ" ? ReadElementBytes(start) : ReadValuesHere(element));
    }
    while (next < wanted.size() && wanted[next].tag == read.tag) ++next;
  }
  return location;
}

template <typename T>
bool DicomFile::GetPixelData(std::vector<T>& data, unsigned bytes) {
  if (!stream.IsOpen()) return false;
  // Never larger than the file: a size declared beyond what the file holds gives a
  // shorter vector, which callers that need the declared size check. The bytes the file
  // does not give are zeroed by ReadPixelBytes, so a reused vector is not cleared first.
  SizePixelBuffer(data, bytes, stream.Size());
  ReadPixelBytes(stream, LocatePixelData(), reinterpret_cast<char*>(data.data()), data.size() * sizeof(T), bytes);
  return true;
}

}  // namespace zel
